// The reading-settings popover: every control applies at once through the store's setters.
import * as Popover from '@radix-ui/react-popover';
import { useId, type ReactNode } from 'react';

import { RAIL_FROM, useViewport } from '../common/viewport';

import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { FONT_FAMILIES, THEMES, type FontFamily, type Theme } from '../prefs/readingPrefs';
import { FONT_LABEL, FONT_STACK, THEME_LABEL } from '../prefs/themes';

function Choice<T extends string>(props: {
  label: string;
  value: T;
  options: { value: T; label: ReactNode; title?: string; className?: string; style?: React.CSSProperties }[];
  onChange: (v: T) => void;
}) {
  return (
    <fieldset className="rs-group">
      <legend>{props.label}</legend>
      <div className="rs-options" role="radiogroup" aria-label={props.label}>
        {props.options.map((o) => (
          <button
            key={o.value}
            type="button"
            role="radio"
            aria-checked={o.value === props.value}
            title={o.title}
            className={`rs-option ${o.className ?? ''}`}
            style={o.style}
            onClick={() => props.onChange(o.value)}
          >
            {o.label}
          </button>
        ))}
      </div>
    </fieldset>
  );
}

function Switch(props: { label: string; note?: string; checked: boolean; onChange: (v: boolean) => void }) {
  const id = useId();
  return (
    <div className="rs-switch">
      <label htmlFor={id}>
        {props.label}
        {props.note && <small>{props.note}</small>}
      </label>
      <button id={id} type="button" role="switch" aria-checked={props.checked} onClick={() => props.onChange(!props.checked)}>
        <span />
      </button>
    </div>
  );
}

function ReadingSettingsPanel() {
  const prefs = useReadingPrefs();
  const store = readingPrefs();
  const themeOption = (t: Theme) => ({
    value: t,
    title: THEME_LABEL[t],
    className: `theme-swatch`,
    label: (
      <>
        <span className="swatch" data-theme={t === 'system' ? undefined : t} data-swatch={t}>
          Aa
        </span>
        <span className="swatch-label">{THEME_LABEL[t]}</span>
      </>
    ),
  });
  const fontOption = (f: FontFamily) => ({
    value: f,
    label: (
      <>
        <span className="font-sample" style={{ fontFamily: FONT_STACK[f] }}>
          Aa
        </span>
        <span>{FONT_LABEL[f]}</span>
      </>
    ),
  });
  return (
    <div className="rs-panel">
      <section className="rs-preview" aria-label="Prévia">
        <div className="rs-caption">Prévia</div>
        <div className="reading-text">
          <p>
            <sup className="verse-num">1</sup>No princípio era o Verbo, e o Verbo estava com Deus, e o Verbo era Deus.{' '}
            <sup className="verse-num">2</sup>Ele estava no princípio com Deus.
          </p>
        </div>
      </section>
      <label className="rs-slider">
        <span>Tom do papel</span>
        <input
          type="range"
          min={70}
          max={100}
          step={1}
          value={Math.round(prefs.tone * 100)}
          onChange={(e) => store.setTone(Number(e.target.value) / 100)}
        />
      </label>
      <Choice label="Tema" value={prefs.theme} options={THEMES.map(themeOption)} onChange={store.setTheme} />
      <label className="rs-slider">
        <span>Tamanho da letra · {Math.round(prefs.fontScale * 100)}%</span>
        <input
          type="range"
          min={90}
          max={160}
          step={5}
          value={Math.round(prefs.fontScale * 100)}
          onChange={(e) => store.setFontScale(Number(e.target.value) / 100)}
        />
      </label>
      <Choice label="Fonte" value={prefs.fontFamily} options={FONT_FAMILIES.map(fontOption)} onChange={store.setFontFamily} />
      <Choice
        label="Margens"
        value={prefs.measure}
        options={[
          // Narrow margins leave the text its widest measure; wide margins the narrowest.
          { value: 'wide', label: 'Estreitas' },
          { value: 'normal', label: 'Normais' },
          { value: 'narrow', label: 'Largas' },
        ]}
        onChange={store.setMeasure}
      />
      <Choice
        label="Alinhamento"
        value={prefs.textAlign}
        options={[
          { value: 'left', label: 'À esquerda' },
          { value: 'justify', label: 'Justificado' },
        ]}
        onChange={store.setTextAlign}
      />
      <Choice
        label="Entrelinha"
        value={prefs.lineHeight}
        options={[
          { value: 'compact', label: 'Compacta' },
          { value: 'normal', label: 'Normal' },
          { value: 'relaxed', label: 'Ampla' },
        ]}
        onChange={store.setLineHeight}
      />
      <Choice
        label="Modo"
        value={prefs.mode}
        options={[
          { value: 'read', label: 'Leitura' },
          { value: 'study', label: 'Estudo' },
        ]}
        onChange={store.setMode}
      />
      <Switch
        label="Virar a página ao trocar de capítulo"
        note="Sem animação quando o sistema pede menos movimento."
        checked={prefs.pageTurn}
        onChange={store.setPageTurn}
      />
      <Switch label="Contraste reforçado" checked={prefs.highContrast} onChange={store.setHighContrast} />
    </div>
  );
}

// Room kept free below the panel: the bottom navigation bar on narrow windows.
const showsBottomBar = (width: number) => width < RAIL_FROM;
const BOTTOM_BAR_PX = 72;
const EDGE_PX = 8;

// The panel fits the window at every size and scrolls inside itself; Escape closes it and the
// focus goes back to the button.
export function ReadingSettingsButton() {
  const bottomBar = useViewport(showsBottomBar);
  return (
    <Popover.Root modal>
      <Popover.Trigger asChild>
        <button type="button" className="icon-button rs-button" aria-label="Ajustes de leitura">
          Aa
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className="popover"
          aria-label="Ajustes de leitura"
          align="end"
          sideOffset={EDGE_PX}
          collisionPadding={{ top: EDGE_PX, left: EDGE_PX, right: EDGE_PX, bottom: EDGE_PX + (bottomBar ? BOTTOM_BAR_PX : 0) }}
        >
          <ReadingSettingsPanel />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
