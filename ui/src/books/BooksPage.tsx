// The "Livros" screen; its own work fills it in.
import { Page } from '../common/Page';

export const BooksPage = () => <Page title="Livros" />;
