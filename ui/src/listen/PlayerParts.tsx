// The listen player's pieces that only lay out: the drawn control pictures, the voice picker with
// its groups and the sleep-timer picker.
import type { ClonedVoice, ServerPreset } from '../bridge/types/voices';
import type { SystemVoice } from '../bridge/types/narration';

// The controls' pictures, drawn rather than taken from a font that may lack them.
const GLYPHS = {
  previous: 'M6 5h2v14H6zM20 5v14L9 12z',
  next: 'M16 5h2v14h-2zM4 5v14l11-7z',
  play: 'M7 4v16l13-8z',
  pause: 'M6 4h4v16H6zM14 4h4v16h-4z',
  stop: 'M6 6h12v12H6z',
  back: 'M12 5V2L7 6l5 4V7a6 6 0 1 1-6 6H4a8 8 0 1 0 8-8z',
  forward: 'M12 5V2l5 4-5 4V7a6 6 0 1 0 6 6h2a8 8 0 1 1-8-8z',
};

export function Glyph({ name }: { name: keyof typeof GLYPHS }) {
  return (
    <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true">
      <path d={GLYPHS[name]} fill="currentColor" />
    </svg>
  );
}

// "m:ss", or "h:mm:ss" from one hour.
export function clock(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const ss = String(s % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

export function genderLabel(gender: string): string {
  return gender === 'female' ? 'Fem.' : 'Masc.';
}

// Every voice that can read the text: the server's, the user's cloned ones, the device's for the
// language (best first) and, under "Mais vozes", the synthesizer's variants of them. A system
// voice's value is "system:<name>".
export function VoicePicker(props: {
  value: string;
  presets: ServerPreset[];
  cloned: ClonedVoice[];
  system: SystemVoice[];
  onChange: (value: string) => void;
}) {
  const { presets, cloned, system } = props;
  const systemOption = (v: SystemVoice) => (
    <option key={v.name} value={`system:${v.name}`}>
      {v.name}
      {v.offline ? '' : ' (online)'}
    </option>
  );
  const voices = system.filter((v) => !v.variant);
  const variants = system.filter((v) => v.variant);
  return (
    <label className="listen-field">
      Voz{' '}
      <select aria-label="Voz" value={props.value} onChange={(e) => props.onChange(e.target.value)}>
        {!props.value && <option value="">Voz do sistema</option>}
        {presets.length > 0 && (
          <optgroup label="Vozes do Servidor (Kalamo)">
            {presets.map((p) => (
              <option key={p.id} value={p.id}>
                {p.name} ({genderLabel(p.gender)}) — Servidor
              </option>
            ))}
          </optgroup>
        )}
        {cloned.length > 0 && (
          <optgroup label="Minhas Vozes Clonadas">
            {cloned.map((c) => (
              <option key={c.id} value={c.id}>
                {c.name} (Minha Voz)
              </option>
            ))}
          </optgroup>
        )}
        {voices.length > 0 && <optgroup label="Vozes do Sistema (Local)">{voices.map(systemOption)}</optgroup>}
        {variants.length > 0 && <optgroup label="Mais vozes">{variants.map(systemOption)}</optgroup>}
      </select>
    </label>
  );
}

const SLEEP_MINUTES = [5, 10, 15, 30];

export function SleepPicker(props: { value: string; left: string | null; onChange: (value: string) => void }) {
  return (
    <>
      <label className="listen-field">
        <span className="sr-only">Temporizador de sono</span>
        <select aria-label="Temporizador de sono" value={props.value} onChange={(e) => props.onChange(e.target.value)}>
          <option value="">Sem temporizador</option>
          {SLEEP_MINUTES.map((m) => (
            <option key={m} value={m}>
              Parar em {m} min
            </option>
          ))}
        </select>
      </label>
      {props.left && (
        <span className="listen-sleep-left" aria-label="Tempo até parar">
          {props.left}
        </span>
      )}
    </>
  );
}
