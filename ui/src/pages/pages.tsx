// The pages the shell hosts. Each screen's own work fills these in; until then a page shows its
// heading (the reader also what it was given).
import { ReadingSettingsButton } from '../shell/ReadingSettings';
import { EmptyState } from '../shell/states';
import type { Passage } from '../shell/passage';

function Page({ title, children }: { title: string; children?: React.ReactNode }) {
  return (
    <section className="page">
      <h1>{title}</h1>
      {children}
    </section>
  );
}

export const HomePage = () => <Page title="Início" />;
export const NotesPage = () => <Page title="Notas" />;
export const DevotionalPage = () => <Page title="Devocional" />;
export const PlansPage = () => <Page title="Planos de leitura" />;
export const HymnalPage = () => <Page title="Hinário" />;
export const BooksPage = () => <Page title="Livros" />;

export function DeskPage(props: { passage: Passage; reference: string; composer: string | null }) {
  const { passage } = props;
  return (
    <section className="page desk">
      <div className="desk-header">
        <h1>{passage.ok ? passage.title ?? props.reference : props.reference}</h1>
        <ReadingSettingsButton />
      </div>
      {!passage.ok && <EmptyState title={passage.message ?? 'Passagem indisponível.'} />}
      {props.composer && <p className="composer-note">{props.composer}</p>}
    </section>
  );
}
