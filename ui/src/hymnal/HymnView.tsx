// One hymn: its heading, stanzas, author, the neighbouring hymns and the hymnal's attribution.
import type { ReactNode } from 'react';

import { SizeButtons } from '../common/SizeButtons';

import type { Hymn, HymnSummary, Stanza } from '../bridge/types/hymnal';

export const numberOf = (h: HymnSummary): string => (h.number === null || h.number === undefined ? String(h.seq) : String(h.number));

// The number a hymn's link carries (`hino=`): its printed number when that is a whole number,
// else its place in the list; so hymn 938 is hino=938 wherever it stands.
export function linkNumber(h: { seq: number; number?: number | string | null }): number {
  const n = typeof h.number === 'number' ? h.number : typeof h.number === 'string' && /^\d+$/.test(h.number) ? Number(h.number) : NaN;
  return Number.isInteger(n) && n > 0 ? n : h.seq;
}

// The hymn text size, in the page and in worship mode alike.
export function HymnSizeButtons(props: { step: number; onStep: (s: number) => void }) {
  return <SizeButtons group="Tamanho da letra" smaller="Diminuir a letra" larger="Aumentar a letra" {...props} />;
}

export function StanzaBlock({ stanza, numbered }: { stanza: Stanza; numbered: boolean }) {
  if (stanza.kind === 'label') return <h3 className="stanza-label">{stanza.lines.join(' ')}</h3>;
  const chorus = stanza.kind === 'chorus';
  return (
    <div className={`stanza${chorus ? ' chorus' : ''}`}>
      {numbered && <span className="stanza-number">{!chorus && stanza.number !== undefined ? stanza.number : ''}</span>}
      <div>
        {chorus && <div className="chorus-heading">Coro</div>}
        {stanza.lines.map((line, i) => (
          <div key={i}>{line}</div>
        ))}
      </div>
    </div>
  );
}

export function HymnView(props: {
  hymn: Hymn;
  attribution: string;
  wide: boolean;
  fontSize: number;
  sizeControls: ReactNode;
  onOpen: (seq: number | null) => void;
  onWorship: () => void;
}) {
  const { hymn } = props;
  const numbered = hymn.stanzas.some((s) => s.number !== undefined && s.kind !== 'label');
  return (
    <div className="hymn">
      <div className="hymn-toolbar">
        {!props.wide && (
          <button type="button" className="button" onClick={() => props.onOpen(null)}>
            Sumário
          </button>
        )}
        {props.sizeControls}
        <button
          type="button"
          className="button primary"
          title="Letra grande em tela cheia, para projetar no culto"
          onClick={props.onWorship}
        >
          Modo culto
        </button>
      </div>
      <p className="hymn-kicker">
        Hino {numberOf(hymn)}
        {!props.wide && ` · ${hymn.hymnalName}`}
      </p>
      <h2 className="hymn-title">{hymn.title}</h2>
      {hymn.subtitle && <p className="muted">{hymn.subtitle}</p>}
      <div className="stanzas" style={{ fontSize: `${props.fontSize}px` }}>
        {hymn.stanzas.map((s, i) => (
          <StanzaBlock key={i} stanza={s} numbered={numbered} />
        ))}
      </div>
      {hymn.author && <p className="hymn-author">{hymn.author}</p>}
      <nav className="neighbours" aria-label="Outros hinos">
        <span className="muted">Outros hinos</span>
        {hymn.previous && (
          <button type="button" className="button" onClick={() => props.onOpen(hymn.previous!.seq)}>
            Anterior · {numberOf(hymn.previous)} {hymn.previous.title}
          </button>
        )}
        {hymn.next && (
          <button type="button" className="button" onClick={() => props.onOpen(hymn.next!.seq)}>
            Próximo · {numberOf(hymn.next)} {hymn.next.title}
          </button>
        )}
      </nav>
      <p className="attribution">{props.attribution}</p>
    </div>
  );
}
