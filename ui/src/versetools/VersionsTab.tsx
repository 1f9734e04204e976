// "Versões": the verse in every installed version, pinned ones first under "Comparando", the
// others grouped by language (the core orders the groups).
import { useMemo, useState } from 'react';

import { InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import { readPins, savePins, togglePin } from './tabState';
import type { LanguageGroup } from '../bridge/types/reader';
import type { VerseAt, VerseVersion } from '../bridge/types/versetools';
import { keyOf, knownVersions, versionsOf } from './verseVersions';

const OPEN_GROUPS = ['pt', 'en', 'it'];
const MAX_BESIDE = 3;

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

// Versions in the order and under the languages of `order`; a language it lacks comes last.
export function groupLike(
  order: readonly LanguageGroup[],
  versions: readonly VerseVersion[],
): { lang: string; langName: string; items: VerseVersion[] }[] {
  const rank = new Map<string, number>();
  order.forEach((g, gi) => g.items.forEach((v, vi) => rank.set(v.id, gi * 10000 + vi)));
  const groups: { lang: string; langName: string; items: VerseVersion[] }[] = [];
  for (const g of order) groups.push({ lang: g.lang, langName: g.langName, items: [] });
  for (const v of [...versions].sort((a, b) => (rank.get(a.id) ?? Infinity) - (rank.get(b.id) ?? Infinity))) {
    let group = groups.find((g) => g.lang === v.lang);
    if (!group) groups.push((group = { lang: v.lang, langName: v.langName, items: [] }));
    group.items.push(v);
  }
  return groups.filter((g) => g.items.length > 0);
}

export function VersionsTab(props: { at: VerseAt; main: string; groups: readonly LanguageGroup[]; onReadBeside: (ids: string[]) => void }) {
  const { at } = props;
  const [pins, setPins] = useState(readPins);
  const load = useAsync(
    () => versionsOf(at),
    [keyOf(at)],
    () => knownVersions(at),
  );
  if (load.status === 'loading') void versionsOf(at);
  const result = load.status === 'ok' ? load.value : null;
  const versions = useMemo(() => (result?.ok ? result.versions : []), [result]);
  // The library's language groups (already in the core's order) place the loose versions.
  const groups = useMemo(
    () =>
      groupLike(
        props.groups,
        versions.filter((v) => !pins.includes(v.id)),
      ),
    [props.groups, versions, pins],
  );

  if (load.status === 'loading') return <Loading />;
  if (load.status === 'error' || !result?.ok) {
    const message = result && !result.ok ? result.message : undefined;
    return (
      <InlineError
        error={load.status === 'error' ? load.error : new Error(message ?? '')}
        fallback="Não foi possível carregar as versões."
        onRetry={load.reload}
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
      {groups.map((g) => (
        <details key={g.lang} className="vt-group" open={OPEN_GROUPS.includes(g.lang)}>
          <summary>
            {g.langName} <span className="vt-count">{g.items.length}</span>
          </summary>
          <ul className="vt-version-list">
            {g.items.map((v) => (
              <VersionItem key={v.id} version={v} pinned={false} onPin={() => pin(v.id)} />
            ))}
          </ul>
        </details>
      ))}
    </div>
  );
}
