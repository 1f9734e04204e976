// The "Hinário" screen; its own work fills it in.
import { Page } from '../common/Page';

export const HymnalPage = () => <Page title="Hinário" />;
