// The application shell: location, navigation, header, palette, onboarding and the page. Each
// screen lives in its own folder; the reader's page is reader/DeskPage.
import { useCallback, useEffect, useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { BooksPage } from '../books/BooksPage';
import { focusHeadingOnOpen } from '../common/headingFocus';
import { layoutFor, useViewport } from '../common/viewport';
import { DevotionalPage } from '../devotional/DevotionalPage';
import { HomePage } from '../home/HomePage';
import { HymnalPage } from '../hymnal/HymnalPage';
import { NotesPage } from '../notes/NotesPage';
import { PlansPage } from '../plans/PlansPage';
import { DeskPage, type DeskSummary } from '../reader/DeskPage';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { NotFoundPage, PageErrorBoundary } from './ErrorPages';
import { Header } from './Header';
import { buildSearch, parseLocation, screenLocation, selectPage, type Location } from './location';
import { NavBar } from './NavBar';
import { OPEN_REFERENCE_EVENT, openRequested } from './openRequests';
import { destinationLocation } from './navigation';
import { ONBOARDING_KEY, Onboarding } from './Onboarding';
import { Palette } from './Palette';
import type { PaletteAction, PaletteContext } from './paletteItems';
import { slashOpensPalette } from './paletteItems';
import type { DestinationId, PageKind, Tab } from './screens';
import { onOpenSearch, openSearch } from '../search/openSearch';
import { SearchPage } from '../search/SearchPage';
import { focusText } from './skipLink';
import { SectionChips } from './SectionChips';
import { UpdateBanner } from '../updates/UpdateBanner';

const KNOWN_PATHS = ['/', '/index.html'];
// Each screen's component; the reader and the notes page take props of their own.
const PAGES: Record<Exclude<PageKind, 'desk' | 'notes' | 'search'>, typeof HomePage> = {
  home: HomePage,
  devotional: DevotionalPage,
  plans: PlansPage,
  hymnal: HymnalPage,
  books: BooksPage,
};

function currentLocation(): Location {
  return parseLocation(window.location.search);
}

export function App() {
  const [loc, setLoc] = useState<Location>(currentLocation);
  const [known, setKnown] = useState(() => KNOWN_PATHS.includes(window.location.pathname));
  const [attempt, setAttempt] = useState(0);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [selectVerse, setSelectVerse] = useState<{ verse: number; seq: number } | null>(null);
  const [newNote, setNewNote] = useState(0);
  const [desk, setDesk] = useState<DeskSummary | null>(null);
  const [onboarding, setOnboarding] = useState(() => deviceStorage.getItem(ONBOARDING_KEY) === null);
  const layout = useViewport(layoutFor);
  const prefs = useReadingPrefs();
  const page = selectPage(loc);

  const navigate = useCallback((next: Location, replace = false) => {
    const url = `/${buildSearch(next, window.location.search)}`;
    if (replace) window.history.replaceState(null, '', url);
    else window.history.pushState(null, '', url);
    setKnown(true);
    setLoc(parseLocation(buildSearch(next)));
    setSelectVerse(null);
    // A replaced address only tidies the one on screen (a request it carried was taken): the
    // page stays where it is.
    if (!replace) window.scrollTo(0, 0);
  }, []);

  useEffect(() => {
    const onPop = () => {
      setKnown(KNOWN_PATHS.includes(window.location.pathname));
      setLoc(currentLocation());
    };
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  const mainVersion = page === 'desk' ? (desk?.version ?? null) : null;
  const prevChapter = page === 'desk' ? (desk?.previous ?? null) : null;
  const nextChapterTarget = page === 'desk' ? (desk?.next ?? null) : null;

  // `version`: the translation to read it in (a search hit's own), else the reader's.
  const openReference = useCallback(
    (ref: string, verse: number | null = null, version?: string) => {
      navigate(page === 'desk' ? { ref, v: version ?? loc.v, p: loc.p } : { ref, v: version });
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

  const openSearchPage = useCallback((q: string) => navigate({ tab: 'busca', q }), [navigate]);
  useEffect(() => onOpenSearch(openSearchPage), [openSearchPage]);

  const onAction = useCallback(
    (a: PaletteAction) => {
      const store = readingPrefs();
      switch (a.kind) {
        case 'goto':
          focusHeadingOnOpen();
          return openReference(a.reference.ref, a.reference.verse);
        case 'search':
          return openSearch(a.query);
        case 'chapter':
          {
            const target = a.delta < 0 ? prevChapter : nextChapterTarget;
            if (target) navigate({ ref: target, v: loc.v, p: loc.p });
          }
          return;
        case 'screen':
          return navigate(screenLocation(a.screen));
        case 'theme':
          return store.setTheme(a.theme);
        case 'mode':
          return store.setMode(a.mode);
        case 'contrast':
          return store.toggleContrast();
      }
    },
    [openReference, navigate, prevChapter, nextChapterTarget, loc.v, loc.p],
  );

  const onDestination = useCallback(
    async (id: DestinationId) => {
      const next = await destinationLocation(id, page, async () => {
        const prefs = await call('getPrefs', ['last_ref']);
        return prefs?.last_ref ?? null;
      });
      if (next) navigate(next);
    },
    [navigate, page],
  );

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // A field that takes the shortcut for itself (the note editor's "Inserir link") has it alone.
      if (e.defaultPrevented) return;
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

  const goHome = useCallback(() => navigate({}), [navigate]);
  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  const openNewNote = useCallback(() => setNewNote((n) => n + 1), []);
  const openSection = useCallback((tab: Tab) => navigate({ tab }), [navigate]);
  const selectDestination = useCallback((id: DestinationId) => void onDestination(id), [onDestination]);

  let content: React.ReactNode;
  if (!known) content = <NotFoundPage onHome={goHome} />;
  else if (page === 'desk')
    content = (
      <DeskPage
        key={attempt}
        location={loc}
        wide={layout === 'wide'}
        selectVerse={selectVerse}
        newNote={newNote}
        onNavigate={navigate}
        onHome={goHome}
        onRetry={retry}
        onSummary={setDesk}
      />
    );
  else if (page === 'notes') content = <NotesPage onNavigate={navigate} />;
  else if (page === 'search') content = <SearchPage key={loc.q} location={loc} narrow={layout === 'narrow'} onOpen={openReference} />;
  else {
    const P = PAGES[page];
    content = <P location={loc} onNavigate={navigate} onOpen={openReference} wide={layout !== 'narrow'} />;
  }

  return (
    <div className={`shell layout-${layout}`}>
      <a className="skip-link" href="#texto" onClick={focusText}>
        Pular para o texto
      </a>
      <NavBar layout={layout} page={page} onSelect={selectDestination} />
      <div className="frame">
        <UpdateBanner />
        <Header layout={layout} page={page} version={mainVersion} onOpen={openReference} onNewNote={openNewNote} />
        <SectionChips page={page} onOpen={openSection} />
        <main id="texto" tabIndex={-1} className={`content reading-surface${page === 'desk' ? ' desk-content' : ''}`}>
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
