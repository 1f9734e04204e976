// The "Devocional" screen; its own work fills it in.
import { Page } from '../common/Page';

export const DevotionalPage = () => <Page title="Devocional" />;
