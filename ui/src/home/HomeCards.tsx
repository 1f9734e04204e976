// The cards of the home page: the reading week, the daily reading, the suggested hymn, the plan
// of the day and the verse of the day.
import { useState } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';
import { preferredPeriod } from '../common/localDate';
import { chosenDevotional, LANGUAGES, PACK_KEY, readingFor, translationNote } from '../devotional/language';
import { Paragraphs, PeriodTabs } from '../devotional/Paragraphs';
import { numberOf } from '../hymnal/HymnView';
import type { HymnalInfo, HymnSummary } from '../bridge/types/hymnal';
import { StateBadge, Streak, streakLabel } from '../plans/PlanBits';
import type { PlanEntry, PlanOverview } from '../bridge/types/plans';
import type { DevotionalDay, StoryGroup, StorySlide } from '../bridge/types/home';

const COLLAPSE_CHARS = 480;

export function WeekStrip({ overview, seenShare }: { overview: PlanOverview | null; seenShare: number }) {
  const streak = overview?.streak.current ?? 0;
  const week = overview?.week ?? [];
  return (
    <section className="card week-strip" aria-label="Esta semana">
      <div className="row-between">
        <strong>Esta semana</strong>
        <span className="muted">{streak > 0 ? streakLabel(streak) : 'A sequência começa quando você marca uma leitura'}</span>
      </div>
      <ol className="week-cells">
        {week.map((c) => {
          const read = c.state === 'done' || (c.state === 'today' && !!c.doneToday);
          const what = read ? 'lido' : c.state === 'today' ? 'hoje' : c.state === 'future' ? 'ainda não chegou' : 'sem leitura';
          const ring = c.state === 'today' && !read ? Math.max(0.04, seenShare) : 1;
          return (
            <li key={c.date} className={`week-cell ${c.state}${read ? ' read' : ''}`} aria-label={`${c.label}, dia ${c.day}: ${what}`}>
              <span className="week-letter">{c.label}</span>
              <span className="week-day" style={c.state === 'today' ? { ['--ring' as string]: `${ring * 360}deg` } : undefined}>
                {read ? '✓' : c.day}
              </span>
            </li>
          );
        })}
      </ol>
    </section>
  );
}

export function StoryRow({ stories, seen, onOpen }: { stories: StoryGroup[]; seen: string[]; onOpen: (i: number) => void }) {
  return (
    <ul className="story-row">
      {stories.map((g, i) => {
        const isSeen = seen.includes(g.id);
        return (
          <li key={g.id}>
            <button
              type="button"
              className={`story-bubble${isSeen ? ' seen' : ''}`}
              aria-label={`Story: ${g.label}${isSeen ? ', já visto' : ''}`}
              onClick={() => onOpen(i)}
            >
              <span className="bubble-ring" data-group={g.id} />
              <span className="bubble-label">{g.label}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}

export function DailyReadingCard(props: {
  days: DevotionalDay[];
  lang: string;
  onLang: (lang: string) => void;
  onOpen: (ref: string) => void;
}) {
  const [pack, setPack] = useState(() => deviceStorage.getItem(PACK_KEY));
  const [period, setPeriod] = useState<string>(() => preferredPeriod(new Date().getHours()));
  const [expanded, setExpanded] = useState(false);
  const day = chosenDevotional(props.days, pack);
  const reading = day ? readingFor(day, period) : null;
  if (!day || !reading) return null;
  const note = translationNote(props.lang, reading);
  const collapsible = reading.paragraphs.length > 1 || (reading.paragraphs[0]?.length ?? 0) > COLLAPSE_CHARS;
  return (
    <section className="card daily-reading" aria-label="Leitura do dia">
      <div className="row-between wrap">
        <strong>
          {reading.work} · {reading.author}
        </strong>
        <div className="row">
          {props.days.length > 1 && (
            <select
              aria-label="Devocional"
              value={day.id}
              onChange={(e) => {
                setPack(e.target.value);
                deviceStorage.setItem(PACK_KEY, e.target.value);
              }}
            >
              {props.days.map((d) => (
                <option key={d.id} value={d.id}>
                  {d.name}
                </option>
              ))}
            </select>
          )}
          <select aria-label="Idioma do devocional e do áudio" value={props.lang} onChange={(e) => props.onLang(e.target.value)}>
            {LANGUAGES.map((l) => (
              <option key={l.code} value={l.code}>
                {l.name}
              </option>
            ))}
          </select>
        </div>
      </div>
      {day.readings.length > 1 && <PeriodTabs day={day} period={reading.period} onPeriod={setPeriod} label="Leitura" />}
      {note && <p className="translation-note">{note}</p>}
      {reading.epigraph && <p className="epigraph">“{reading.epigraph.replace(/^"|"$/g, '')}”</p>}
      {reading.reference && (
        <button type="button" className="link-button" onClick={() => props.onOpen(reading.reference)}>
          {reading.reference}
        </button>
      )}
      <div className={collapsible && !expanded ? 'clamped' : undefined}>
        <Paragraphs reading={reading} count={expanded ? undefined : 1} />
      </div>
      {expanded && <p className="attribution">{reading.attribution}</p>}
      {collapsible && (
        <button type="button" className="button ghost" onClick={() => setExpanded(!expanded)}>
          {expanded ? 'Mostrar menos' : 'Ler tudo'}
        </button>
      )}
    </section>
  );
}

export function HymnCard(props: { hymnal: HymnalInfo; hymn: HymnSummary; onOpen: () => void }) {
  const { hymn } = props;
  return (
    <section className="card" aria-label="Hino sugerido">
      <span className="card-kicker">Hino sugerido</span>
      <strong>
        {numberOf(hymn)}. {hymn.title}
      </strong>
      <p className="muted">
        {props.hymnal.name}
        {hymn.firstLine ? ` · ${hymn.firstLine}` : ''}
      </p>
      <button type="button" className="button" onClick={props.onOpen}>
        Abrir o hino
      </button>
    </section>
  );
}

export function PlanCard(props: { plans: PlanEntry[] | null; onPlans: () => void; onOpen: (ref: string) => void }) {
  const plans = props.plans ?? [];
  const current = plans.find((p) => p.progress && p.progress.status.state !== 'finished');
  if (!current || !current.progress) {
    const anyStarted = plans.some((p) => p.progress);
    return (
      <button type="button" className="card card-button" onClick={props.onPlans}>
        <span className="card-kicker">Planos de leitura</span>
        <strong>{anyStarted ? 'Plano concluído. Escolher outro?' : 'Comece um plano de leitura'}</strong>
        <span className="muted">{plans.length || 4} planos, com progresso e sequência de dias</span>
      </button>
    );
  }
  const { status, focus } = current.progress;
  return (
    <section className="card" aria-label="Plano de hoje">
      <div className="row-between wrap">
        <span className="card-kicker">Plano de hoje</span>
        <span className="row">
          <StateBadge status={status} />
          <Streak streak={status.streak} />
        </span>
      </div>
      <strong>
        {current.name} · dia {status.focusDay} de {status.totalDays}
        {status.focusDone ? ' · lido hoje' : ''}
      </strong>
      <p className="plan-readings">{focus.compact.join(' · ')}</p>
      <div className="row">
        <button type="button" className="button primary" disabled={!focus.readings[0]} onClick={() => props.onOpen(focus.readings[0])}>
          Ler
        </button>
        <button type="button" className="button" onClick={props.onPlans}>
          Marcar / ver plano
        </button>
      </div>
    </section>
  );
}

export function VerseCard(props: {
  story: StoryGroup;
  theme: string;
  themes: string[];
  onTheme: (theme: string) => void;
  onOpen: (ref: string, verse?: number | null) => void;
  onShare: (slide: StorySlide) => void;
}) {
  const slide = props.story.slides[0];
  if (!slide) return null;
  return (
    <section className="card verse-card" aria-label="Versículo do dia">
      <span className="card-kicker">Versículo do dia</span>
      <blockquote>“{slide.body.replace(/^"|"$/g, '')}”</blockquote>
      <p className="muted">{slide.reference}</p>
      <div className="row wrap">
        <button type="button" className="button" onClick={() => props.onOpen(slide.reference)}>
          Abrir
        </button>
        <button type="button" className="button ghost" onClick={() => props.onOpen(slide.reference, slide.verse ?? null)}>
          Anotar
        </button>
        {slide.book && slide.chapter && slide.verse ? (
          <button type="button" className="button ghost" onClick={() => props.onShare(slide)}>
            Compartilhar
          </button>
        ) : null}
        <label className="row">
          Tema
          <select aria-label="Tema" value={props.theme} onChange={(e) => props.onTheme(e.target.value)}>
            <option value="">Todos os temas</option>
            {props.themes.map((t) => (
              <option key={t} value={t}>
                {t.charAt(0).toUpperCase() + t.slice(1)}
              </option>
            ))}
          </select>
        </label>
      </div>
    </section>
  );
}
