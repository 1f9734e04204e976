// The reader's page: loads the passage of the location (the current one stays on screen while
// the next loads, so the page turn starts from it), and keeps the note composer's request, the
// open verse tool and the verse a navigation asked to select.
import { memo, useCallback, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { prefetchLinkMeanings } from '../editor';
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

// The chapters on either side, read ahead once a chapter shows, so that turning to one waits only
// for drawing. Whatever was read ahead is read again as soon as it shows: a note or a mark written
// meanwhile (here or by a sync) is never left out.
type ReadAhead = Map<string, Promise<PassageResult>>;

function readAhead(before: ReadAhead, locations: Location[]): ReadAhead {
  const next: ReadAhead = new Map();
  for (const loc of locations) {
    const key = passageKey(loc);
    let pending = before.get(key);
    if (!pending) {
      pending = loadPassage(loc);
      // The notes' links are learnt with the chapter; a failure shows only if it is opened.
      pending.then((read) => read.ok && prefetchLinkMeanings((read.notes as { body: string }[]).map((n) => n.body))).catch(() => undefined);
    }
    next.set(key, pending);
  }
  return next;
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

  const ahead = useRef<ReadAhead>(new Map());
  useEffect(() => {
    let live = true;
    const show = (passage: PassageResult) =>
      setLoad((current) => {
        const before = current.status === 'ok' ? current.passage : undefined;
        if (before && current.status === 'ok' && current.key === key && JSON.stringify(before) === JSON.stringify(passage)) return current;
        return { status: 'ok', passage: keepShared(before, passage), key };
      });
    const fail = (error: unknown) => {
      console.error('Kalamo: falha ao carregar a passagem', error);
      if (live) setLoad({ status: 'error' });
    };
    const location = { ref: loc.ref, v: loc.v, p: loc.p };
    const early = ahead.current.get(key);
    ahead.current.delete(key);
    if (early)
      early.then(
        (passage) => {
          if (!live) return;
          show(passage);
          loadPassage(location).then((fresh) => live && show(fresh), fail);
        },
        () => live && loadPassage(location).then((passage) => live && show(passage), fail),
      );
    else loadPassage(location).then((passage) => live && show(passage), fail);
    return () => {
      live = false;
    };
  }, [key, loc.ref, loc.v, loc.p]);

  const refresh = useCallback(async () => {
    ahead.current.clear();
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
  // The chapter on screen is the one behind the next: it is kept as shown, to be read again if
  // the reader turns back to it.
  const { v, p } = loc;
  const shown = load.status === 'ok' ? load : null;
  useEffect(() => {
    const known = new Map(ahead.current);
    if (shown) known.set(shown.key, Promise.resolve(shown.passage));
    const around = [next, previous].filter((ref): ref is string => ref !== null);
    ahead.current = readAhead(
      known,
      around.map((ref) => ({ ref, v, p })),
    );
  }, [shown, next, previous, v, p]);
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
