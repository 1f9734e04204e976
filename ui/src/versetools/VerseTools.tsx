// The verse tools for the primary selected verse: its text with its marks, "Compartilhar", the
// highlight and underline rows and five tabs (versions, original words, cross references,
// notes, commentaries). Wide: at the top of the notes aside; narrow: a bottom sheet opened by the verse actions.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { requestVerseCard } from '../create/shareRequest';
import type { PassageNote } from '../bridge/types/notes';
import { focusVerse, EMPTY_SELECTION } from '../reader/selection';
import type { MarkColor, MarkStyle } from '../bridge/types/reader';
import type { Desk } from '../reader/useDesk';
import { ColorRow } from './ColorRow';
import { CommentaryTab } from './CommentaryTab';
import { CrossRefsTab } from './CrossRefsTab';
import { coversVerse, NotesTab } from './NotesTab';
import { OriginalTab } from './OriginalTab';
import { TABS, useVerseTools, verseTools } from './tabState';
import { VersionsTab } from './VersionsTab';

const MARK_FAILED = 'Não foi possível salvar a marca.';

function VerseText({ desk, verse }: { desk: Desk; verse: number }) {
  const { passage, main } = desk;
  const text = passage.rows.find((r) => r.verse === verse)?.texts[main.id];
  const segments = desk.segments[verse];
  const mark = (style: MarkStyle) => passage.marks.find((m) => m.verse === verse && m.style === style)?.color;
  return (
    <p
      className="vt-text verse"
      lang={main.lang}
      dir={main.direction}
      data-highlight={mark('highlight')}
      data-underline={mark('underline')}
    >
      <span className="verse-text">
        {!text
          ? '—'
          : segments
            ? segments.map((s, i) => (
                <span
                  key={i}
                  className="text-mark"
                  data-highlight={s.highlight}
                  data-underline={s.underline}
                  data-line={s.underline ? (s.line ?? 'solid') : undefined}
                >
                  {s.text}
                </span>
              ))
            : text}
      </span>
    </p>
  );
}

function Panel({ desk, verse }: { desk: Desk; verse: number }) {
  const { passage, main, selection, wide } = desk;
  const { tab } = useVerseTools();
  const [error, setError] = useState<string | null>(null);
  const at = { book: passage.book, chapter: passage.chapter, verse };
  const notes = (passage.notes as PassageNote[]).filter(
    (n) => n.book === passage.book && n.chapter === passage.chapter && coversVerse(n, verse),
  );
  const noteCount = passage.rows.find((r) => r.verse === verse)?.noteCount ?? 0;
  const markOf = (style: MarkStyle) => passage.marks.find((m) => m.verse === verse && m.style === style)?.color ?? null;

  const setMark = async (style: MarkStyle, color: MarkColor | null) => {
    setError(null);
    try {
      if (color) await call('setMark', at, style, color);
      else await call('clearMark', at, style);
    } catch {
      setError(MARK_FAILED);
    }
    await desk.onRefresh().catch(() => undefined);
  };
  const open = (ref: string) => {
    verseTools.close();
    desk.goTo(ref);
  };
  const compose = (kind: 'note' | 'sermon_heard' | 'sermon_preached') => {
    verseTools.close();
    desk.openComposer({ first: verse, last: verse, kind });
  };

  return (
    <section className="verse-tools" aria-label={`Versículo ${verse}`}>
      <header className="vt-head">
        <div>
          <p className="vt-caption">Ferramentas do versículo</p>
          <h2 className="vt-title">
            {passage.bookName} {passage.chapter}:{verse}
          </h2>
        </div>
        {wide && (
          <button
            type="button"
            className="icon-button"
            aria-label="Fechar o painel do versículo"
            onClick={() => {
              desk.setSelection(EMPTY_SELECTION);
              desk.onTool(null);
            }}
          >
            ×
          </button>
        )}
      </header>
      {selection.verses.length > 1 && (
        <div className="vt-chips" role="group" aria-label="Versículos selecionados">
          {selection.verses.map((v) => (
            <button
              key={v}
              type="button"
              className="chip small"
              aria-pressed={v === verse}
              onClick={() => desk.setSelection((s) => focusVerse(s, v))}
            >
              v.{v}
            </button>
          ))}
        </div>
      )}
      <VerseText desk={desk} verse={verse} />
      <div className="vt-actions">
        <button
          type="button"
          className="button"
          onClick={() =>
            requestVerseCard({ versionId: main.id, book: passage.book, chapter: passage.chapter, verseStart: verse, verseEnd: verse })
          }
        >
          Compartilhar
        </button>
      </div>
      <ColorRow
        label="Grifar"
        removeLabel="Remover grifo"
        kind="highlight"
        current={markOf('highlight')}
        onChoose={(c) => void setMark('highlight', c)}
      />
      <ColorRow
        label="Sublinhar"
        removeLabel="Remover sublinhado"
        kind="underline"
        current={markOf('underline')}
        onChoose={(c) => void setMark('underline', c)}
      />
      {error && (
        <p className="va-error" role="alert">
          {error}
        </p>
      )}
      <div className="vt-tabs" role="tablist" aria-label="Ferramentas do versículo">
        {TABS.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            id={`vt-tab-${id}`}
            aria-selected={tab === id}
            aria-controls="vt-tabpanel"
            onClick={() => verseTools.setTab(id)}
          >
            {label}
            {id === 'notes' && notes.length > 0 ? <span className="chip-count">{notes.length}</span> : null}
          </button>
        ))}
      </div>
      <div role="tabpanel" id="vt-tabpanel" aria-labelledby={`vt-tab-${tab}`} className="vt-panel" key={`${tab}:${verse}`}>
        {tab === 'versions' && (
          <VersionsTab
            at={at}
            main={main.id}
            groups={desk.versionGroups}
            onReadBeside={(ids) => {
              verseTools.close();
              desk.setParallel(ids);
            }}
          />
        )}
        {tab === 'original' && (
          <OriginalTab
            at={at}
            range={passage}
            main={main.id}
            onOccurrence={(o) => {
              verseTools.close();
              desk.goToVerses({ book: o.book, chapter: o.chapter, verses: [o.verse] });
            }}
          />
        )}
        {tab === 'xref' && <CrossRefsTab at={at} main={main.id} onOpen={open} />}
        {tab === 'commentary' && <CommentaryTab at={at} onOpen={open} />}
        {tab === 'notes' && (
          <NotesTab
            passage={passage}
            verse={verse}
            notes={notes}
            noteCount={noteCount}
            onCompose={compose}
            onOpen={open}
            onChanged={desk.onRefresh}
          />
        )}
      </div>
    </section>
  );
}

// Clearing the selection closes the narrow layout's sheet.
function useSheetFollowsSelection(desk: Desk) {
  const primary = desk.selection.primary;
  useEffect(() => {
    if (primary === null) verseTools.close();
  }, [primary]);
}

export function VerseTools({ desk }: { desk: Desk }) {
  useSheetFollowsSelection(desk);
  const { open } = useVerseTools();
  const verse = desk.selection.primary;
  if (verse === null) return null;
  if (desk.wide) return <Panel desk={desk} verse={verse} />;
  return (
    <RadixDialog.Root open={open} onOpenChange={(o) => !o && verseTools.close()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="modal-backdrop" />
        <RadixDialog.Content className="bottom-sheet verse-sheet">
          <RadixDialog.Title className="sr-only">Ferramentas do versículo</RadixDialog.Title>
          <RadixDialog.Description className="sr-only">
            Versões, texto original, referências cruzadas e notas do versículo selecionado.
          </RadixDialog.Description>
          <RadixDialog.Close className="icon-button sheet-close" aria-label="Fechar">
            ×
          </RadixDialog.Close>
          <Panel desk={desk} verse={verse} />
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
