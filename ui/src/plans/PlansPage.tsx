// The "Planos de leitura" screen; its own work fills it in.
import { Page } from '../common/Page';

export const PlansPage = () => <Page title="Planos de leitura" />;
