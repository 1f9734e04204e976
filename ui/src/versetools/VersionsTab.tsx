// "Versões": the verse in every installed version, pinned ones first under "Comparando", the
// others grouped by language (the core orders the groups).
import { useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { InlineError, Loading } from '../common/states';
import { useLoad } from '../notes/useLoad';
import { readPins, savePins, togglePin } from './tabState';
import type { VerseAt, VerseVersion } from './types';

const OPEN_GROUPS = ['pt', 'en', 'it'];
export const MAX_BESIDE = 3;

// The pinned versions to read beside the text: the first three that are not the main version.
export function besideIds(pinned: readonly string[], main: string): string[] {
  return pinned.filter((id) => id !== main).slice(0, MAX_BESIDE);
}

function VersionItem(props: { version: VerseVersion; pinned: boolean; onPin: () => void }) {
  const v = props.version;
  return (
    <li className="vt-version">
      <div className="vt-version-head">
        <span className="vt-version-label">
          {v.label} · {v.langName}
        </span>
        {v.misaligned && (
          <span className="badge" title="A numeração desta versão difere da padrão neste capítulo">
            numeração difere
          </span>
        )}
        <button
          type="button"
          className="chip small"
          aria-pressed={props.pinned}
          title="Lembrar esta versão para comparar"
          aria-label={`${props.pinned ? 'Fixada' : 'Fixar'}: ${v.label}`}
          onClick={props.onPin}
        >
          {props.pinned ? 'Fixada' : 'Fixar'}
        </button>
      </div>
      <p className="vt-version-text" lang={v.lang} dir={v.direction}>
        {v.text ?? '—'}
      </p>
    </li>
  );
}

export function VersionsTab(props: { at: VerseAt; main: string; onReadBeside: (ids: string[]) => void }) {
  const { at } = props;
  const [pins, setPins] = useState(readPins);
  const [load, reload] = useLoad(`${at.book}:${at.chapter}:${at.verse}`, () => call('getVerseVersions', at));
  const result = load.status === 'ok' ? load.value : null;
  const versions = useMemo(() => (result?.ok ? result.versions : []), [result]);
  const loose = versions.filter((v) => !pins.includes(v.id));
  const [groups] = useLoad(`${loose.map((v) => v.id).join(',')}`, () =>
    loose.length ? call('text.groupByLanguage', loose) : Promise.resolve([]),
  );

  if (load.status === 'loading') return <Loading />;
  if (load.status === 'error' || !result?.ok) {
    const message = result && !result.ok ? result.message : undefined;
    return (
      <InlineError
        error={load.status === 'error' ? load.error : new Error(message ?? '')}
        fallback="Não foi possível carregar as versões."
        onRetry={reload}
      />
    );
  }

  const pin = (id: string) => {
    const next = togglePin(pins, id);
    setPins(next);
    savePins(next);
  };
  const pinned = pins.map((id) => versions.find((v) => v.id === id)).filter((v): v is VerseVersion => !!v);
  const beside = besideIds(
    pinned.map((v) => v.id),
    props.main,
  );
  const byId = new Map(versions.map((v) => [v.id, v]));
  return (
    <div className="vt-versions">
      {pinned.length > 0 && (
        <section className="vt-pinned" aria-label="Comparando">
          <h4 className="slot-title">Comparando · {pinned.length}</h4>
          {beside.length > 0 && (
            <button type="button" className="button" onClick={() => props.onReadBeside(beside)}>
              Ler ao lado do texto
            </button>
          )}
          <ul className="vt-version-list">
            {pinned.map((v) => (
              <VersionItem key={v.id} version={v} pinned onPin={() => pin(v.id)} />
            ))}
          </ul>
        </section>
      )}
      {groups.status === 'ok' &&
        groups.value.map((g) => (
          <details key={g.lang} className="vt-group" open={OPEN_GROUPS.includes(g.lang)}>
            <summary>
              {g.langName} <span className="vt-count">{g.items.length}</span>
            </summary>
            <ul className="vt-version-list">
              {g.items.map((item) => {
                const v = byId.get(item.id);
                return v ? <VersionItem key={v.id} version={v} pinned={false} onPin={() => pin(v.id)} /> : null;
              })}
            </ul>
          </details>
        ))}
    </div>
  );
}
