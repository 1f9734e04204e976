// The application shell: location, navigation, header, palette, onboarding and the page.
import { useCallback, useEffect, useMemo, useState } from 'react';

import { invoke } from '../bridge/bridge';
import { deviceStorage } from '../bridge/deviceStorage';
import { BooksPage, DevotionalPage, HomePage, HymnalPage, NotesPage, PlansPage } from '../pages/pages';
import { composerForN, nextChapter, passageRange, previousChapter, chapterRef, type ComposerRequest } from '../reader/chapters';
import { Reader, type ReaderTool } from '../reader/Reader';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { ErrorPage, NotFoundPage, PageErrorBoundary } from './ErrorPages';
import { Header } from './Header';
import { buildSearch, parseLocation, selectPage, type Location, type Tab } from './location';
import { NavBar } from './NavBar';
import { OPEN_REFERENCE_EVENT, openRequested } from './openRequests';
import { destinationLocation, type DestinationId } from './navigation';
import { ONBOARDING_KEY, Onboarding } from './Onboarding';
import { Palette } from './Palette';
import type { PaletteAction, PaletteContext } from './paletteItems';
import { slashOpensPalette } from './paletteItems';
import { loadPassage, searchTarget, type Passage, type SearchResult } from './passage';
import { SectionChips } from './SectionChips';
import { Loading } from './states';
import { layoutFor, useLayout } from './useViewport';

const KNOWN_PATHS = ['/', '/index.html'];

// While the next passage loads the current one stays on screen (the page turn starts from it).
type Load = { status: 'idle' } | { status: 'loading' } | { status: 'ok'; passage: Passage; key: string } | { status: 'error' };

const passageKey = (loc: Location) => JSON.stringify([loc.ref, loc.v, loc.p]);

function currentLocation(): Location {
  return parseLocation(window.location.search);
}

export function App() {
  const [loc, setLoc] = useState<Location>(currentLocation);
  const [known, setKnown] = useState(() => KNOWN_PATHS.includes(window.location.pathname));
  const [load, setLoad] = useState<Load>({ status: 'idle' });
  const [attempt, setAttempt] = useState(0);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [composer, setComposer] = useState<ComposerRequest | null>(null);
  const [tool, setTool] = useState<ReaderTool | null>(null);
  const [selectVerse, setSelectVerse] = useState<{ verse: number; seq: number } | null>(null);
  const [onboarding, setOnboarding] = useState(
    () => deviceStorage.getItem(ONBOARDING_KEY) === null && layoutFor(window.innerWidth) !== 'wide',
  );
  const layout = useLayout();
  const prefs = useReadingPrefs();
  const page = selectPage(loc);

  const navigate = useCallback((next: Location, replace = false) => {
    const url = `/${buildSearch(next, window.location.search)}`;
    if (replace) window.history.replaceState(null, '', url);
    else window.history.pushState(null, '', url);
    setKnown(true);
    setLoc(parseLocation(buildSearch(next)));
    setComposer(null);
    setTool(null);
    setSelectVerse(null);
    window.scrollTo(0, 0);
  }, []);

  useEffect(() => {
    const onPop = () => {
      setKnown(KNOWN_PATHS.includes(window.location.pathname));
      setLoc(currentLocation());
    };
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  // The reader's passage is loaded before the page is shown.
  useEffect(() => {
    if (page !== 'desk') {
      setLoad({ status: 'idle' });
      return;
    }
    let live = true;
    setLoad((current) => (current.status === 'ok' ? current : { status: 'loading' }));
    loadPassage(loc).then(
      (passage) => live && setLoad({ status: 'ok', passage, key: passageKey(loc) }),
      (error: unknown) => {
        console.error('Kalamo: falha ao carregar a passagem', error);
        if (live) setLoad({ status: 'error' });
      },
    );
    return () => {
      live = false;
    };
  }, [page, loc.ref, loc.v, loc.p, attempt]); // eslint-disable-line react-hooks/exhaustive-deps

  const refresh = useCallback(async () => {
    const passage = await loadPassage(loc);
    setLoad({ status: 'ok', passage, key: passageKey(loc) });
  }, [loc]);

  // `n` opens the note composer on that verse (at most the last one) once, then leaves the address.
  useEffect(() => {
    if (page === 'desk' && loc.n !== undefined && load.status === 'ok' && load.key === passageKey(loc)) {
      if (load.passage.ok) setComposer(composerForN(loc.n, load.passage.verseCount));
      const { n: _dropped, ...rest } = loc;
      window.history.replaceState(null, '', `/${buildSearch(rest, window.location.search)}`);
      setLoc(rest);
    }
  }, [page, loc, load]);

  const passage = load.status === 'ok' ? load.passage : null;
  const view = passage?.ok ? passage : null;
  const mainVersion = page === 'desk' && view ? view.columns[0].id : null;
  const prevChapter = view ? previousChapter(view.books, view.book, view.chapter) : null;
  const nextChapterTarget = view ? nextChapter(view.books, view.book, view.chapter) : null;

  const openReference = useCallback(
    (ref: string, verse: number | null = null) => {
      navigate(page === 'desk' ? { ref, v: loc.v, p: loc.p } : { ref });
      setSelectVerse(verse === null ? null : { verse, seq: Date.now() });
    },
    [navigate, page, loc.v, loc.p],
  );

  useEffect(() => {
    const take = () => openRequested(openReference);
    take();
    window.addEventListener(OPEN_REFERENCE_EVENT, take);
    return () => window.removeEventListener(OPEN_REFERENCE_EVENT, take);
  }, [openReference]);

  const runSearch = useCallback(
    async (query: string) => {
      try {
        const result = await invoke<SearchResult>('searchBible', { query, version: mainVersion });
        const target = searchTarget(result);
        if (target) openReference(target);
      } catch {
        // a failed search opens nothing
      }
    },
    [openReference, mainVersion],
  );

  const onAction = useCallback(
    (a: PaletteAction) => {
      const store = readingPrefs();
      switch (a.kind) {
        case 'goto':
          return openReference(a.reference.title, a.reference.verse);
        case 'search':
          return void runSearch(a.query);
        case 'chapter':
          {
            const target = a.delta < 0 ? prevChapter : nextChapterTarget;
            if (target) navigate({ ref: chapterRef(target), v: loc.v, p: loc.p });
          }
          return;
        case 'home':
          return navigate({});
        case 'devotional':
          return navigate({ tab: 'devocional' });
        case 'hymnal':
          return navigate({ tab: 'hinario' });
        case 'theme':
          return store.setTheme(a.theme);
        case 'mode':
          return store.setMode(a.mode);
        case 'contrast':
          return store.toggleContrast();
      }
    },
    [openReference, runSearch, navigate, prevChapter, nextChapterTarget, loc.v, loc.p],
  );

  const onDestination = useCallback(
    async (id: DestinationId) => {
      const next = await destinationLocation(id, page, async () => {
        const prefs = await invoke<Record<string, string | null>>('getPrefs', ['last_ref']);
        return prefs?.last_ref ?? null;
      });
      if (next) navigate(next);
    },
    [navigate, page],
  );

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'k') {
        e.preventDefault();
        setPaletteOpen(true);
      } else if (e.key === '/' && !e.ctrlKey && !e.metaKey && !e.altKey && slashOpensPalette(document.activeElement)) {
        e.preventDefault();
        setPaletteOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  useEffect(() => {
    document.title = 'Kalamo — Mesa de Estudo Bíblico';
  }, []);

  const paletteContext: PaletteContext = useMemo(
    () => ({
      page,
      hasPrevChapter: !!prevChapter,
      hasNextChapter: !!nextChapterTarget,
      theme: prefs.theme,
      mode: prefs.mode,
      highContrast: prefs.highContrast,
    }),
    [page, prevChapter, nextChapterTarget, prefs.theme, prefs.mode, prefs.highContrast],
  );

  const goHome = () => navigate({});
  const retry = () => setAttempt((n) => n + 1);

  let content: React.ReactNode;
  if (!known) content = <NotFoundPage onHome={goHome} />;
  else if (page === 'desk') {
    if (load.status === 'error') content = <ErrorPage onRetry={retry} onHome={goHome} />;
    else if (load.status !== 'ok') content = <Loading />;
    else
      content = (
        <Reader
          passage={load.passage}
          location={loc}
          wide={layout === 'wide'}
          composer={composer}
          tool={tool}
          selectVerse={selectVerse}
          onNavigate={(next) => navigate(next)}
          onRetry={retry}
          onRefresh={refresh}
          onComposer={setComposer}
          onTool={setTool}
        />
      );
  } else {
    const pages: Record<Exclude<typeof page, 'desk' | 'home'>, () => React.ReactElement> = {
      notes: NotesPage,
      devotional: DevotionalPage,
      plans: PlansPage,
      hymnal: HymnalPage,
      books: BooksPage,
    };
    if (page === 'home') content = <HomePage onOpen={(ref) => openReference(ref)} />;
    else {
      const P = pages[page];
      content = <P />;
    }
  }

  return (
    <div className={`shell layout-${layout}`}>
      <NavBar layout={layout} page={page} onSelect={(id) => void onDestination(id)} />
      <div className="frame">
        <Header
          layout={layout}
          page={page}
          version={mainVersion}
          onOpen={(ref) => openReference(ref)}
          onNewNote={() => view && setComposer(passageRange(view))}
        />
        <SectionChips page={page} onOpen={(tab: Tab) => navigate({ tab })} />
        <main className={`content reading-surface${page === 'desk' ? ' desk-content' : ''}`}>
          <PageErrorBoundary resetKey={`${page}:${attempt}`} onRetry={retry} onHome={goHome}>
            {content}
          </PageErrorBoundary>
        </main>
      </div>
      {paletteOpen && <Palette context={paletteContext} onClose={() => setPaletteOpen(false)} onAction={onAction} />}
      {onboarding && (
        <Onboarding
          onFinish={() => {
            deviceStorage.setItem(ONBOARDING_KEY, '1');
            setOnboarding(false);
          }}
        />
      )}
    </div>
  );
}
