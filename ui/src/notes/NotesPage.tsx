// The "Notas" screen; its own work fills it in.
import { Page } from '../common/Page';

export const NotesPage = () => <Page title="Notas" />;
