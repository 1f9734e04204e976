// The reader's page: loads the passage of the location (the current one stays on screen while
// the next loads, so the page turn starts from it), and keeps the note composer's request, the
// open verse tool and the verse a navigation asked to select.
import { memo, useCallback, useEffect, useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { afterPaint, whenIdle } from '../common/idle';
import { prefetchLinkMeanings } from '../editor/index';
import { ErrorPage } from '../shell/ErrorPages';
import { parallelIds, type Location } from '../shell/location';
import { Loading } from '../common/states';
import { loadOriginal } from '../versetools/useOriginal';
import { composerForN, passageRange, type ComposerRequest } from './chapters';
import { Reader, type ReaderTool } from './Reader';
import type { PassageResult, PassageView } from '../bridge/types/reader';

type Load = { status: 'loading' } | { status: 'ok'; passage: PassageResult; key: string } | { status: 'error' };

const passageKey = (loc: Location) => JSON.stringify([loc.ref, loc.v, loc.p]);

function loadPassage(loc: Location): Promise<PassageResult> {
  return call('getPassage', { ref: loc.ref, version: loc.v ?? null, parallel: parallelIds(loc.p) });
}

// The chapters around the one shown are read ahead once it has been drawn, so that turning to
// one only draws it: what was read is kept beside its promise and shows in the same drawing as
// the turn. Reading on, the chapter after the next is read too, so pages turned quickly are all
// ready. Whatever was read ahead is read again once it shows: a note or a mark written meanwhile
// (here or by a sync) is never left out. The original-language words of each are learnt with
// it, for the box above the verses.
interface Ahead {
  pending: Promise<PassageResult>;
  read?: PassageResult;
}
// The desk's chapters read ahead, by location (one desk is open at a time).
const ahead = new Map<string, Ahead>();

function readAheadOf(loc: Location): Ahead {
  const key = passageKey(loc);
  const known = ahead.get(key);
  if (known) return known;
  const entry: Ahead = { pending: new Promise((resolve) => afterPaint(() => resolve(loadPassage(loc)))) };
  entry.pending
    .then((passage) => {
      entry.read = passage;
      if (!passage.ok) return;
      // The notes' links and the original words: a failure shows only if the chapter is opened.
      prefetchLinkMeanings((passage.notes as { body: string }[]).map((n) => n.body));
      loadOriginal(passage.book, passage.chapter, passage.verseStart, passage.verseEnd).catch(() => undefined);
    })
    .catch(() => undefined);
  ahead.set(key, entry);
  return entry;
}

// Keeps the chapter `shown`, reads the ones before and after it and the one after that, and
// drops the rest.
function readAround(shown: string | undefined, previous: Location | null, next: Location | null) {
  const keep = new Set<string>(shown === undefined ? [] : [shown]);
  const afterNext = (read: PassageResult | undefined): Location | null =>
    next && read?.ok && read.next ? { ref: read.next.ref, v: next.v, p: next.p } : null;
  if (previous) {
    readAheadOf(previous);
    keep.add(passageKey(previous));
  }
  if (next) {
    keep.add(passageKey(next));
    const entry = readAheadOf(next);
    const further = afterNext(entry.read);
    if (further) keep.add(passageKey(further));
    entry.pending
      .then((read) => {
        const loc = afterNext(read);
        if (loc) readAheadOf(loc);
      })
      .catch(() => undefined);
  }
  for (const key of [...ahead.keys()]) if (!keep.has(key)) ahead.delete(key);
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

  const show = useCallback(
    (passage: PassageResult) =>
      setLoad((current) => {
        const before = current.status === 'ok' ? current.passage : undefined;
        if (before && current.status === 'ok' && current.key === key && JSON.stringify(before) === JSON.stringify(passage)) return current;
        return { status: 'ok', passage: keepShared(before, passage), key };
      }),
    [key],
  );

  // A new location starts without a composer request or an open tool. A chapter read ahead shows
  // in this same drawing: it is kept apart from the loaded one (`early`) until the page is idle,
  // then becomes it.
  const [shownKey, setShownKey] = useState(key);
  const [early, setEarly] = useState<{ key: string; passage: PassageResult } | null>(null);
  if (shownKey !== key) {
    setShownKey(key);
    setComposer(null);
    setTool(null);
    const read = ahead.get(key)?.read;
    setEarly(read ? { key, passage: keepShared(load.status === 'ok' ? load.passage : undefined, read) } : null);
  }
  const readEarly = early?.key === key ? early.passage : null;
  const loaded = useMemo<Load>(
    () => (readEarly && !(load.status === 'ok' && load.key === key) ? { status: 'ok', passage: readEarly, key } : load),
    [readEarly, load, key],
  );

  useEffect(() => {
    let live = true;
    const fail = (error: unknown) => {
      console.error('Kalamo: falha ao carregar a passagem', error);
      if (live) setLoad({ status: 'error' });
    };
    const location = { ref: loc.ref, v: loc.v, p: loc.p };
    const fresh = () => loadPassage(location).then((passage) => live && show(passage), fail);
    const pending = ahead.get(key);
    let cancel = () => {};
    if (readEarly)
      cancel = whenIdle(() => {
        setLoad((current) => (current.status === 'ok' && current.key === key ? current : { status: 'ok', passage: readEarly, key }));
        void fresh();
      });
    else if (pending)
      pending.pending.then(
        (passage) => {
          if (!live) return;
          show(passage);
          cancel = whenIdle(() => void fresh());
        },
        () => live && fresh(),
      );
    else void fresh();
    return () => {
      live = false;
      cancel();
    };
    // What was read ahead is taken once, for the location it was read for.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, loc.ref, loc.v, loc.p, show]);

  const refresh = useCallback(async () => {
    ahead.clear();
    const passage = await loadPassage(loc);
    setLoad((current) => ({ status: 'ok', passage: keepShared(current.status === 'ok' ? current.passage : undefined, passage), key }));
  }, [loc, key]);

  const passage = loaded.status === 'ok' ? loaded.passage : null;
  const view = passage?.ok ? passage : null;

  // `n` opens the note composer on that verse (at most the last one) once, then leaves the address.
  const nDone = loc.n !== undefined && loaded.status === 'ok' && loaded.key === key;
  const [seenN, setSeenN] = useState<Load | null>(null);
  if (nDone && seenN !== loaded) {
    setSeenN(loaded);
    if (loaded.passage.ok) setComposer(composerForN(loc.n!, loaded.passage.verseCount));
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
  // The chapter on screen stays known beside the two around it: turning back to it is as quick.
  const { v, p } = loc;
  const shown = loaded.status === 'ok' ? loaded : null;
  useEffect(() => {
    if (shown) ahead.set(shown.key, { pending: Promise.resolve(shown.passage), read: shown.passage });
    readAround(shown?.key, previous === null ? null : { ref: previous, v, p }, next === null ? null : { ref: next, v, p });
  }, [shown, next, previous, v, p]);
  useEffect(() => () => onSummary(null), [onSummary]);

  if (loaded.status === 'error') return <ErrorPage onRetry={props.onRetry} onHome={props.onHome} />;
  if (loaded.status !== 'ok') return <Loading />;
  return (
    <Reader
      passage={loaded.passage}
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
