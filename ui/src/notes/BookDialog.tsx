// "Do livro": the notes, sermons, highlights and underlines of one book, in reading order.
import { useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { EmptyState, InlineError, Loading } from '../common/states';
import { MARK_COLORS, type MarkColor } from '../bridge/types/reader';
import { NotesDialog } from './Dialog';
import { BOOK_TYPE_LABEL, bookItems, filterBookItems, rangeRequest, type BookItem, type BookTypeFilter } from './lists';
import { useAsync } from '../common/useAsync';

const TYPE_CHIPS: [BookTypeFilter, string][] = [
  ['all', 'Tudo'],
  ['notes', 'Notas'],
  ['sermons', 'Sermões'],
  ['highlights', 'Grifos'],
  ['underlines', 'Sublinhados'],
];
const COLOR_NAME: Record<MarkColor, string> = { yellow: 'Amarelo', green: 'Verde', blue: 'Azul', pink: 'Rosa', purple: 'Roxo' };

// The book's items with the display reference of each.
async function loadItems(book: number): Promise<{ item: BookItem; ref: string }[]> {
  const [data, list] = await Promise.all([call('exportSync'), call('listNotes', null, { book })]);
  const items = bookItems(data, list.notes, book);
  const refs = await call(
    'passageReferences',
    items.map((i) => rangeRequest(book, i.chapter, i.verse, i.verseEnd)),
  );
  return items.map((item, i) => ({ item, ref: refs[i].title }));
}

export function BookDialog(props: {
  book: number;
  bookName: string;
  onOpen: (chapter: number, verse: number) => void;
  onClose: () => void;
}) {
  const load = useAsync(() => loadItems(props.book), [props.book]);
  const [type, setType] = useState<BookTypeFilter>('all');
  const [color, setColor] = useState<MarkColor | null>(null);
  const all = load.status === 'ok' ? load.value : null;
  const shown = useMemo(() => {
    if (!all) return [];
    const kept = new Set(
      filterBookItems(
        all.map((e) => e.item),
        type,
        color,
      ),
    );
    return all.filter((e) => kept.has(e.item));
  }, [all, type, color]);
  return (
    <NotesDialog
      title={`Minhas anotações · ${props.bookName}`}
      description="Notas, sermões, grifos e sublinhados deste livro, na ordem de leitura."
      onClose={props.onClose}
    >
      <div className="chip-row" role="group" aria-label="Tipo">
        {TYPE_CHIPS.map(([id, label]) => (
          <button key={id} type="button" className="chip" aria-pressed={type === id} onClick={() => setType(id)}>
            {label}
          </button>
        ))}
      </div>
      <div className="chip-row color-row" role="group" aria-label="Cor">
        <button type="button" className="chip" aria-pressed={color === null} onClick={() => setColor(null)}>
          Todas as cores
        </button>
        {MARK_COLORS.map((c) => (
          <button
            key={c}
            type="button"
            className="color-pick"
            data-color={c}
            aria-label={`Só ${COLOR_NAME[c].toLowerCase()}`}
            title={COLOR_NAME[c]}
            aria-pressed={color === c}
            onClick={() => setColor(color === c ? null : c)}
          />
        ))}
      </div>
      {load.status === 'loading' && <Loading />}
      {load.status === 'error' && (
        <InlineError error={load.error} fallback="Não foi possível carregar as anotações." onRetry={load.reload} />
      )}
      {all && shown.length === 0 && (
        <EmptyState title={all.length === 0 ? `Você ainda não anotou nem grifou nada em ${props.bookName}.` : 'Nada com esse filtro.'} />
      )}
      {shown.length > 0 && (
        <ul className="book-items">
          {shown.map(({ item, ref }) => (
            <li key={`${item.type}:${item.key}`}>
              <button
                type="button"
                className="book-item"
                onClick={() => {
                  props.onOpen(item.chapter, item.verse);
                  props.onClose();
                }}
              >
                {item.color && <span className="color-dot" data-color={item.color} aria-hidden="true" />}
                <span className="book-item-ref">
                  {ref} · {BOOK_TYPE_LABEL[item.type]}
                  {item.stretch && ' (trecho)'}
                </span>
                {item.title && <span className="book-item-title">{item.title}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </NotesDialog>
  );
}
