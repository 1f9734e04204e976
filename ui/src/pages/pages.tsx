// The pages the shell hosts. Each screen's own work fills these in; until then a page shows its
// heading (the home page also its search box and the ask panel).
import { AskPanel } from '../search/AskPanel';
import { SearchBox } from '../search/SearchBox';

function Page({ title, children }: { title: string; children?: React.ReactNode }) {
  return (
    <section className="page">
      <h1>{title}</h1>
      {children}
    </section>
  );
}

export function HomePage(props: { onOpen: (ref: string) => void }) {
  return (
    <Page title="Início">
      <div className="home-search">
        <SearchBox version={null} onOpen={props.onOpen} />
      </div>
      <AskPanel version={null} onOpen={props.onOpen} />
    </Page>
  );
}
export const NotesPage = () => <Page title="Notas" />;
export const DevotionalPage = () => <Page title="Devocional" />;
export const PlansPage = () => <Page title="Planos de leitura" />;
export const HymnalPage = () => <Page title="Hinário" />;
export const BooksPage = () => <Page title="Livros" />;
