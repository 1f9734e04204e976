// The reader's pickers: chapter, main version and "+ Comparar versão".
import type { LanguageGroup } from '../bridge/types/reader';

function GroupOptions({ groups }: { groups: LanguageGroup[] }) {
  return (
    <>
      {groups.map((g) => (
        <optgroup key={g.lang} label={g.langName}>
          {g.items.map((d) => (
            <option key={d.id} value={d.id}>
              {d.label}
            </option>
          ))}
        </optgroup>
      ))}
    </>
  );
}

export function ChapterPicker(props: { chapter: number; count: number; onChoose: (chapter: number) => void }) {
  return (
    <label className="picker">
      <span className="sr-only">Capítulo</span>
      <select aria-label="Capítulo" value={props.chapter} onChange={(e) => props.onChoose(Number(e.target.value))}>
        {Array.from({ length: props.count }, (_, i) => (
          <option key={i + 1} value={i + 1}>
            Cap. {i + 1}
          </option>
        ))}
      </select>
    </label>
  );
}

export function VersionPicker(props: { groups: LanguageGroup[]; value: string; onChoose: (id: string) => void }) {
  return (
    <label className="picker">
      <span className="sr-only">Versão principal</span>
      <select aria-label="Versão principal" value={props.value} onChange={(e) => props.onChoose(e.target.value)}>
        <GroupOptions groups={props.groups} />
      </select>
    </label>
  );
}

// Lists the versions not yet shown; choosing one appends it to the parallels.
export function ComparePicker(props: { groups: LanguageGroup[]; shown: readonly string[]; onChoose: (id: string) => void }) {
  const groups = props.groups
    .map((g) => ({ ...g, items: g.items.filter((d) => !props.shown.includes(d.id)) }))
    .filter((g) => g.items.length > 0);
  if (groups.length === 0) return null;
  return (
    <label className="picker compare-picker">
      <span className="sr-only">Adicionar versão em paralelo</span>
      <select
        aria-label="Adicionar versão em paralelo"
        value=""
        onChange={(e) => {
          if (e.target.value) props.onChoose(e.target.value);
        }}
      >
        <option value="">+ Comparar versão</option>
        <GroupOptions groups={groups} />
      </select>
    </label>
  );
}
