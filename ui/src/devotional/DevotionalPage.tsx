// The devotional: one local date at a time (stepped, picked or today), the pack and language
// chosen, morning or evening, and the whole reading.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { addDays, isRealDate, localToday, longDateLabel, preferredPeriod } from '../common/localDate';
import { Page } from '../common/Page';
import type { ScreenProps } from '../common/screen';
import { EmptyState, InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import { ListenPlayer } from '../listen/ListenPlayer';
import { PackPanel } from '../packs/PackPanel';
import { chosenDevotional, LANG_KEY, LANGUAGES, PACK_KEY, readingFor, readLanguage, translationNote } from './language';
import { Paragraphs, PeriodTabs } from './Paragraphs';
import '../common/library.css';
import './devotional.css';

export function DevotionalPage({ onOpen }: ScreenProps) {
  const [today] = useState(localToday);
  const [date, setDate] = useState(today);
  const [lang, setLang] = useState(() => readLanguage(deviceStorage.getItem(LANG_KEY)));
  const [pack, setPack] = useState(() => deviceStorage.getItem(PACK_KEY));
  const [period, setPeriod] = useState<string>(() => preferredPeriod(new Date().getHours()));
  const [typed, setTyped] = useState<string | null>(null);

  const home = useAsync(async () => {
    const r = await call('getHome', { date, lang });
    if (!r.ok) throw new Error(r.message);
    return r.devotionals;
  }, [date, lang]);

  const goTo = (next: string) => {
    setTyped(null);
    setDate(next);
  };
  const pickDate = (value: string) => {
    if (!isRealDate(value)) {
      setTyped(value);
      return;
    }
    goTo(value);
  };

  const days = home.value ?? [];
  const devotional = chosenDevotional(days, pack);
  const reading = devotional ? readingFor(devotional, period) : null;
  const note = reading ? translationNote(lang, reading) : null;

  let body: React.ReactNode;
  if (home.loading && !home.value)
    body = (
      <div aria-label="Carregando a meditação">
        <Loading />
      </div>
    );
  else if (home.error) body = <InlineError error={home.error} fallback="Erro ao carregar devocional." onRetry={home.reload} />;
  else if (!devotional || !reading)
    body = (
      <EmptyState
        icon="☀"
        title="Nenhuma meditação para esta data"
        text="Escolha outro dia ou baixe os devocionais para ler também sem internet."
        action={<PackPanel kinds={['devotional']} onlyMissing onChanged={home.reload} />}
      />
    );
  else
    body = (
      <article className="devotional-reading">
        <div className="devotional-cover">
          <span className="muted">
            {devotional.readings.length < 2 ? 'Leitura do dia' : reading.period === 'evening' ? 'Meditação da Noite' : 'Meditação da Manhã'}
          </span>
          <span>{longDateLabel(date)}</span>
          <h2>{reading.work}</h2>
          <span className="muted">{reading.author}</span>
        </div>
        {reading.epigraph && <p className="epigraph">“{reading.epigraph.replace(/^"|"$/g, '')}”</p>}
        {reading.reference && (
          <div className="row">
            <button type="button" className="button" onClick={() => onOpen(reading.reference)}>
              {reading.reference}
            </button>
            <button type="button" className="button ghost" onClick={() => onOpen(reading.reference, reading.verse ?? null)}>
              Anotar
            </button>
          </div>
        )}
        {note && <p className="translation-note">{note}</p>}
        <ListenPlayer key={`${devotional.id}:${reading.id}`} request={{ devotional: reading }} lang={reading.lang} unit="paragraph" block />
        <Paragraphs reading={reading} />
        <footer className="attribution">{reading.attribution}</footer>
      </article>
    );

  return (
    <Page title="Devocional">
      <div className="devotional-controls">
        <div className="date-stepper">
          <button type="button" className="button" onClick={() => goTo(addDays(date, -1))}>
            Dia anterior
          </button>
          <label className="date-label">
            <span>{longDateLabel(date)}</span>
            <input type="date" aria-label="Escolher a data" value={typed ?? date} onChange={(e) => pickDate(e.target.value)} />
          </label>
          <button type="button" className="button" onClick={() => goTo(addDays(date, 1))}>
            Próximo dia
          </button>
          {date !== today && (
            <button
              type="button"
              className="button ghost"
              onClick={() => {
                goTo(today);
                setPeriod(preferredPeriod(new Date().getHours()));
              }}
            >
              Hoje
            </button>
          )}
        </div>
        {typed !== null && <p role="alert">Data inválida: escolha um dia do calendário.</p>}
        {days.length > 1 && (
          <label>
            Devocional{' '}
            <select
              value={devotional?.id ?? ''}
              onChange={(e) => {
                setPack(e.target.value);
                deviceStorage.setItem(PACK_KEY, e.target.value);
              }}
            >
              {days.map((d) => (
                <option key={d.id} value={d.id}>
                  {d.name}
                </option>
              ))}
            </select>
          </label>
        )}
        <label>
          <span className="sr-only">Idioma do devocional e do áudio</span>
          <select
            aria-label="Idioma do devocional e do áudio"
            value={lang}
            onChange={(e) => {
              setLang(e.target.value);
              deviceStorage.setItem(LANG_KEY, e.target.value);
            }}
          >
            {LANGUAGES.map((l) => (
              <option key={l.code} value={l.code} title={`${l.name} (texto e áudio)`}>
                {l.name}
              </option>
            ))}
          </select>
        </label>
        {devotional && devotional.readings.length > 1 && (
          <PeriodTabs day={devotional} period={reading?.period ?? period} onPeriod={setPeriod} label="Período da leitura" />
        )}
      </div>
      {body}
    </Page>
  );
}
