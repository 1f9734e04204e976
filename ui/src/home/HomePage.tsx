// The home page: the day opened with stories, the reading week, the verse of the day, the daily
// reading, a suggested hymn, the plan of the day and the latest notes; the search box and the
// version picker behind their toggles; the ask panel.
import { useCallback, useState } from 'react';

import { call, callAll, type Settled } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { greeting, localToday, longDateLabel } from '../common/localDate';
import type { ScreenProps } from '../common/screen';
import { EmptyState, InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import { LANG_KEY, readLanguage } from '../devotional/language';
import type { LanguageGroup } from '../bridge/types/reader';
import { AccountPanel } from '../account/AccountPanel';
import { FileSyncPanel } from '../account/FileSyncPanel';
import { MarkdownNotesPanel } from '../account/MarkdownNotesPanel';
import { UpdatePanel } from '../updates/UpdatePanel';
import { PackPanel } from '../packs/PackPanel';
import { AccountPacksOffer } from '../packs/AccountPacksOffer';
import { bareVerseCard } from '../create/bareVerseCard';
import { CardDialog, drawFailure, type CardShown } from '../create/VerseCardDialog';
import { AskPanel } from '../search/AskPanel';
import { SearchBox } from '../search/SearchBox';
import { DailyReadingCard, HymnCard, PlanCard, StoryRow, VerseCard, WeekStrip } from './HomeCards';
import { seenCaption } from './story';
import { StoryViewer } from './StoryViewer';
import { linkNumber } from '../hymnal/HymnView';
import type { HomeDay, StorySlide } from '../bridge/types/home';
import type { CloudStatus } from '../bridge/types/account';
import type { NotesFolderState } from '../bridge/types/markdown';
import type { UpdaterState } from '../bridge/types/updates';
import '../common/library.css';
import './home.css';

// What the side panels show first, asked for in the same round trip as the day. A panel whose
// answer failed (undefined) asks again by itself. None of these calls talks to a server: the
// answer waits for its slowest call, and the offer of the account's packs fetches the server's
// catalogue only after the page is up, when there is something to offer.
interface Panels {
  missingPacks?: string[];
  status?: CloudStatus;
  syncFile?: { available: boolean; name: string | null };
  notesFolder?: NotesFolderState;
  updater?: UpdaterState;
}

const valueOf = <T,>(s: Settled<T>) => (s.ok ? s.value : undefined);

export function HomePage({ onOpen, onNavigate }: ScreenProps) {
  const [now] = useState(() => new Date());
  const [today] = useState(localToday);
  const [lang, setLang] = useState(() => readLanguage(deviceStorage.getItem(LANG_KEY)));
  const [version, setVersion] = useState(0);
  const [panels, setPanels] = useState<Panels>({});
  const home = useAsync(
    async (signal) => {
      const [day, packs, status, syncFile, notesFolder, updater] = await callAll(
        ['getHome', { date: today, lang }],
        ['packs.forAccount'],
        ['cloud.status'],
        ['files.syncFileState'],
        ['files.notesFolderState'],
        ['updater.state'],
      );
      if (!signal.aborted)
        setPanels({
          missingPacks: valueOf(packs)?.missing,
          status: valueOf(status),
          syncFile: valueOf(syncFile),
          notesFolder: valueOf(notesFolder),
          updater: valueOf(updater),
        });
      if (!day.ok) throw day.error;
      const r = day.value;
      if (!r.ok) throw Object.assign(new Error(r.message), { code: r.code });
      return r;
    },
    [today, lang, version],
  );
  // Groups finished in this visit turn grey at once, before any reload.
  const [seenNow, setSeenNow] = useState<string[]>([]);
  const [viewer, setViewer] = useState<number | null>(null);
  const [sharing, setSharing] = useState<CardShown | null>(null);
  const [toggle, setToggle] = useState<'search' | 'version' | null>(null);

  const day = home.value;
  // Without a Bible the page stays on its first-run view while it reloads, so that the account
  // and file panels keep their messages across the reload their own changes cause.
  const [noBible, setNoBible] = useState(false);
  const answeredNoBible = (home.error as { code?: string } | undefined)?.code === 'no-data';
  if (!home.loading && answeredNoBible !== noBible) setNoBible(answeredNoBible);
  const seen = [...(day?.seen ?? []), ...seenNow];

  const reload = useCallback(() => setVersion((n) => n + 1), []);
  const translation = day?.resume?.version ?? day?.lastVersion ?? null;
  const openPassage = useCallback((ref: string, verse?: number | null) => onOpen(ref, verse ?? null), [onOpen]);
  const markSeen = useCallback(
    (id: string) => {
      setSeenNow((s) => (s.includes(id) ? s : [...s, id]));
      call('markStorySeen', today, id).catch(() => undefined);
    },
    [today],
  );

  const header = (
    <header className="home-greeting">
      <h1 className="sr-only">Início</h1>
      <h2>{greeting(now.getHours())}</h2>
      <p className="muted">{longDateLabel(today)}</p>
    </header>
  );

  if (home.loading && !day && !noBible)
    return (
      <section className="page home">
        {header}
        <div aria-label="Carregando o Início">
          <Loading lines={5} />
        </div>
      </section>
    );
  if (noBible && !day)
    return (
      <section className="page home">
        {header}
        <div className="home-columns">
          <div className="home-main">
            <section className="card home-first" aria-labelledby="home-first-title">
              <h2 id="home-first-title">Baixe uma Bíblia para começar</h2>
              <p className="muted">
                Já usa o Kalamo em outro aparelho? Entre na sua conta ou importe o seu arquivo de sincronização: as anotações vêm junto, e
                os pacotes que você usa lá aparecem aqui para baixar.
              </p>
            </section>
            <AccountPacksOffer missing={panels.missingPacks} onChanged={reload} dismissible={false} />
            <PackPanel kinds={['bible']} onChanged={reload} />
          </div>
          <aside className="home-side" aria-label="Conta e sincronização">
            <AccountPanel initial={panels.status} onChanged={reload} />
            <FileSyncPanel initial={panels.syncFile} onChanged={reload} />
          </aside>
        </div>
        <UpdatePanel initial={panels.updater} />
      </section>
    );
  if (home.error || !day)
    return (
      <section className="page home">
        {header}
        <InlineError error={home.error} fallback="Não foi possível carregar o Início." onRetry={home.reload} />
        <UpdatePanel initial={panels.updater} />
      </section>
    );

  const stories = day.stories;
  const seenCount = stories.filter((g) => seen.includes(g.id)).length;
  const todayStory = stories.find((g) => g.id === 'today');
  const share = (slide: StorySlide) => {
    if (!slide.book || !slide.chapter || !slide.verse) return;
    const verse = { reference: slide.reference, text: slide.body.trim(), book: slide.book, chapter: slide.chapter, verse: slide.verse };
    setSharing({ preparing: slide.reference });
    bareVerseCard(verse, translation)
      .then((card) => setSharing((now) => (now ? { card } : now)))
      .catch((e: unknown) => setSharing((now) => (now ? { error: drawFailure(e) } : now)));
  };

  return (
    <section className="page home">
      {header}
      {day.resume ? (
        <button type="button" className="card card-button resume-card" onClick={() => openPassage(day.resume!.ref)}>
          <span className="card-kicker">{day.resume.read ? 'Continue lendo' : 'Comece a ler'}</span>
          <strong>{day.resume.title}</strong>
          <span className="muted">
            {day.resume.versionLabel} · {day.resume.langName}
          </span>
        </button>
      ) : (
        <EmptyState title="Nenhuma Bíblia instalada" text="Instale uma versão da Bíblia para continuar a leitura por aqui." />
      )}
      <WeekStrip overview={day.plans} seenShare={stories.length ? seenCount / stories.length : 0} />
      {stories.length > 0 && (
        <section className="stories" aria-label="Destaques de hoje">
          <p className="muted">{seenCaption(seenCount, stories.length)}</p>
          <StoryRow stories={stories} seen={seen} onOpen={setViewer} />
        </section>
      )}
      <div className="row home-toggles">
        <button
          type="button"
          className="chip"
          aria-pressed={toggle === 'search'}
          onClick={() => setToggle(toggle === 'search' ? null : 'search')}
        >
          Buscar na Bíblia
        </button>
        <button
          type="button"
          className="chip"
          aria-pressed={toggle === 'version'}
          onClick={() => setToggle(toggle === 'version' ? null : 'version')}
        >
          Trocar de versão
        </button>
      </div>
      {toggle === 'search' && (
        <div className="home-search">
          <SearchBox version={translation} onOpen={(ref) => openPassage(ref)} autoFocus />
        </div>
      )}
      {toggle === 'version' && (
        <VersionPicker
          day={day}
          onClose={() => setToggle(null)}
          onChoose={async (id) => {
            if (day.resume) await call('saveLastRead', day.resume.ref, id).catch(() => undefined);
            setToggle(null);
            reload();
          }}
        />
      )}
      <div className="home-columns">
        <div className="home-main">
          {day.devotionals.length > 0 && (
            <DailyReadingCard
              days={day.devotionals}
              lang={lang}
              onLang={(l) => {
                deviceStorage.setItem(LANG_KEY, l);
                setLang(l);
              }}
              onOpen={(ref) => openPassage(ref)}
            />
          )}
          {day.hymn && (
            <HymnCard
              hymnal={day.hymn.hymnal}
              hymn={day.hymn.hymn}
              onOpen={() => onNavigate({ tab: 'hinario', h: day.hymn!.hymnal.id, hino: linkNumber(day.hymn!.hymn) })}
            />
          )}
          <PlanCard plans={day.plans?.plans ?? null} onPlans={() => onNavigate({ tab: 'planos' })} onOpen={(ref) => openPassage(ref)} />
          {todayStory && (
            <VerseCard
              story={todayStory}
              theme={day.verseTheme}
              themes={day.verseThemes}
              onTheme={async (t) => {
                await call('setPref', 'verse_theme', t || null).catch(() => undefined);
                reload();
              }}
              onOpen={openPassage}
              onShare={share}
            />
          )}
          <AskPanel version={translation} onOpen={(ref) => openPassage(ref)} />
        </div>
        <aside className="home-side" aria-label="Notas e sermões recentes">
          <h2 className="list-heading">Notas e sermões recentes</h2>
          {day.recent.length === 0 ? (
            <EmptyState
              title="Nada anotado ainda"
              text="Toque em um versículo para anotar ou registrar um sermão."
              action={
                day.resume ? (
                  <button type="button" className="button" onClick={() => openPassage(day.resume!.ref)}>
                    Abrir a leitura
                  </button>
                ) : undefined
              }
            />
          ) : (
            day.recent.slice(0, 3).map((n) => (
              <button key={n.id} type="button" className="card card-button note-card" onClick={() => openPassage(n.title)}>
                <strong>{n.title}</strong>
                <span className="muted two-lines">{n.preview}</span>
              </button>
            ))
          )}
          <AccountPacksOffer missing={panels.missingPacks} onChanged={reload} />
          <AccountPanel initial={panels.status} onChanged={reload} />
          <FileSyncPanel initial={panels.syncFile} onChanged={reload} />
          <MarkdownNotesPanel initial={panels.notesFolder} onChanged={reload} />
        </aside>
      </div>
      <p className="home-footer muted">
        {stories.length > 0 && seenCount === stories.length
          ? 'Concluído hoje. Volte amanhã para a próxima leitura.'
          : 'Isso é tudo por hoje.'}
      </p>
      <UpdatePanel initial={panels.updater} />
      {viewer !== null && (
        <StoryViewer
          groups={stories}
          start={viewer}
          onClose={() => setViewer(null)}
          onSeen={markSeen}
          onOpen={openPassage}
          onHymn={(h, number) => onNavigate({ tab: 'hinario', h, hino: number })}
          onShare={(slide) => {
            setViewer(null);
            share(slide);
          }}
        />
      )}
      {sharing && <CardDialog shown={sharing} onClose={() => setSharing(null)} />}
    </section>
  );
}

function VersionPicker(props: { day: HomeDay; onChoose: (id: string) => void; onClose: () => void }) {
  const groups = useAsync(() => call('text.groupByLanguage', props.day.versions), [props.day.versions]);
  return (
    <section
      className="card version-picker"
      aria-label="Escolher versão"
      onKeyDown={(e) => {
        if (e.key === 'Escape') props.onClose();
      }}
    >
      <strong>
        Escolher versão <span className="muted">{props.day.versions.length}</span>
      </strong>
      {(groups.value ?? ([] as LanguageGroup[])).map((g) => (
        <div key={g.lang} className="version-group">
          <span className="muted">{g.langName}</span>
          <div className="chips-inline">
            {g.items.map((v) => (
              <button
                key={v.id}
                type="button"
                className="chip"
                aria-pressed={v.id === props.day.resume?.version}
                onClick={() => props.onChoose(v.id)}
              >
                {v.label}
              </button>
            ))}
          </div>
        </div>
      ))}
    </section>
  );
}
