// The reader's page: loads the passage of the location (the current one stays on screen while
// the next loads, so the page turn starts from it), and keeps the note composer's request, the
// open verse tool and the verse a navigation asked to select.
import { memo, useCallback, useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { ErrorPage } from '../shell/ErrorPages';
import { parallelIds, type Location } from '../shell/location';
import { Loading } from '../common/states';
import { composerForN, passageRange, type ComposerRequest } from './chapters';
import { Reader, type ReaderTool } from './Reader';
import type { PassageResult, PassageView } from './types';

type Load = { status: 'loading' } | { status: 'ok'; passage: PassageResult; key: string } | { status: 'error' };

const passageKey = (loc: Location) => JSON.stringify([loc.ref, loc.v, loc.p]);

function loadPassage(loc: Location): Promise<PassageResult> {
  return call('getPassage', { ref: loc.ref, version: loc.v ?? null, parallel: parallelIds(loc.p) });
}

// The lists that rarely change from chapter to chapter keep their identity, so what draws them
// is not drawn again.
const SHARED = ['books', 'available', 'recent', 'library', 'columns'] as const;
function keepShared(before: PassageResult | undefined, next: PassageResult): PassageResult {
  if (!before?.ok || !next.ok) return next;
  const kept: PassageView = { ...next };
  for (const field of SHARED)
    if (JSON.stringify(before[field]) === JSON.stringify(next[field])) (kept as unknown as Record<string, unknown>)[field] = before[field];
  return kept;
}

// What the shell learns from the desk: the main version and the chapters around.
export interface DeskSummary {
  version: string;
  previous: string | null;
  next: string | null;
}

function DeskPageOf(props: {
  location: Location;
  wide: boolean;
  selectVerse: { verse: number; seq: number } | null;
  newNote: number;
  onNavigate: (loc: Location, replace?: boolean) => void;
  onHome: () => void;
  onRetry: () => void;
  onSummary: (summary: DeskSummary | null) => void;
}) {
  const { location: loc, onNavigate, onSummary } = props;
  const [load, setLoad] = useState<Load>({ status: 'loading' });
  const [composer, setComposer] = useState<ComposerRequest | null>(null);
  const [tool, setTool] = useState<ReaderTool | null>(null);
  const key = passageKey(loc);

  // A new location starts without a composer request or an open tool.
  const [shownKey, setShownKey] = useState(key);
  if (shownKey !== key) {
    setShownKey(key);
    setComposer(null);
    setTool(null);
  }

  useEffect(() => {
    let live = true;
    loadPassage({ ref: loc.ref, v: loc.v, p: loc.p }).then(
      (passage) =>
        live &&
        setLoad((current) => ({ status: 'ok', passage: keepShared(current.status === 'ok' ? current.passage : undefined, passage), key })),
      (error: unknown) => {
        console.error('Kalamo: falha ao carregar a passagem', error);
        if (live) setLoad({ status: 'error' });
      },
    );
    return () => {
      live = false;
    };
  }, [key, loc.ref, loc.v, loc.p]);

  const refresh = useCallback(async () => {
    const passage = await loadPassage(loc);
    setLoad((current) => ({ status: 'ok', passage: keepShared(current.status === 'ok' ? current.passage : undefined, passage), key }));
  }, [loc, key]);

  const passage = load.status === 'ok' ? load.passage : null;
  const view = passage?.ok ? passage : null;

  // `n` opens the note composer on that verse (at most the last one) once, then leaves the address.
  const nDone = loc.n !== undefined && load.status === 'ok' && load.key === key;
  const [seenN, setSeenN] = useState<Load | null>(null);
  if (nDone && seenN !== load) {
    setSeenN(load);
    if (load.passage.ok) setComposer(composerForN(loc.n!, load.passage.verseCount));
  }
  useEffect(() => {
    if (nDone) onNavigate({ ...loc, n: undefined }, true);
  }, [nDone, loc, onNavigate]);

  // The header's "Nova nota" opens the composer on the opened range.
  const { newNote } = props;
  const [handledNote, setHandledNote] = useState(newNote);
  if (newNote !== handledNote) {
    setHandledNote(newNote);
    if (view) setComposer(passageRange(view));
  }

  const version = view?.columns[0].id ?? null;
  const previous = view?.previous?.ref ?? null;
  const next = view?.next?.ref ?? null;
  useEffect(() => {
    onSummary(version ? { version, previous, next } : null);
  }, [onSummary, version, previous, next]);
  useEffect(() => () => onSummary(null), [onSummary]);

  if (load.status === 'error') return <ErrorPage onRetry={props.onRetry} onHome={props.onHome} />;
  if (load.status !== 'ok') return <Loading />;
  return (
    <Reader
      passage={load.passage}
      location={loc}
      wide={props.wide}
      composer={composer}
      tool={tool}
      selectVerse={props.selectVerse}
      onNavigate={onNavigate}
      onRetry={props.onRetry}
      onRefresh={refresh}
      onComposer={setComposer}
      onTool={setTool}
    />
  );
}

// Drawn again only when its props change (not when the shell learns the desk's summary).
export const DeskPage = memo(DeskPageOf);
