// The annotation tools' choices, kept on the device under `kalamo.annotation` (without `active`,
// which is off at every start). Unreadable or unknown values fall back to the defaults.
import { useSyncExternalStore } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';
import type { MarkColor } from '../bridge/types/reader';
import { COLORS, LINE_STYLES, PEN_WIDTHS, STICKERS, type LineStyle, type StickerKind } from './colors';

export type Tool = 'pen' | 'highlight' | 'underline' | 'eraser' | 'sticker' | 'select';
export const TOOLS: [Tool, string][] = [
  ['pen', 'Caneta'],
  ['highlight', 'Marca-texto'],
  ['underline', 'Sublinhado'],
  ['eraser', 'Borracha'],
  ['sticker', 'Adesivo'],
  ['select', 'Selecionar'],
];

export interface ToolState {
  active: boolean;
  tool: Tool;
  color: MarkColor;
  line: LineStyle;
  sticker: StickerKind;
  widthIdx: number;
  penOnly: boolean;
}

export const STORAGE_KEY = 'kalamo.annotation';
export const DEFAULT_TOOLS: ToolState = {
  active: false,
  tool: 'pen',
  color: 'blue',
  line: 'solid',
  sticker: 'spark',
  widthIdx: 1,
  penOnly: false,
};

const oneOf = <T>(list: [T, string][], value: unknown, fallback: T): T => (list.some(([v]) => v === value) ? (value as T) : fallback);

export function parseToolState(stored: string | null): ToolState {
  let raw: Record<string, unknown> = {};
  try {
    const parsed: unknown = stored ? JSON.parse(stored) : {};
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) raw = parsed as Record<string, unknown>;
  } catch {
    // defaults
  }
  const d = DEFAULT_TOOLS;
  return {
    active: false,
    tool: oneOf(TOOLS, raw.tool, d.tool),
    color: oneOf(COLORS, raw.color, d.color),
    line: oneOf(LINE_STYLES, raw.line, d.line),
    sticker: oneOf(STICKERS, raw.sticker, d.sticker),
    widthIdx:
      Number.isInteger(raw.widthIdx) && (raw.widthIdx as number) >= 0 && (raw.widthIdx as number) < PEN_WIDTHS.length
        ? (raw.widthIdx as number)
        : d.widthIdx,
    penOnly: typeof raw.penOnly === 'boolean' ? raw.penOnly : d.penOnly,
  };
}

let state: ToolState | null = null;
const listeners = new Set<() => void>();

function current(): ToolState {
  if (!state) state = parseToolState(deviceStorage.getItem(STORAGE_KEY));
  return state;
}

export const annotationTools = {
  get: current,
  update(patch: Partial<ToolState>) {
    state = { ...current(), ...patch };
    const { active: _active, ...stored } = state;
    void _active;
    try {
      deviceStorage.setItem(STORAGE_KEY, JSON.stringify(stored));
    } catch {
      // the choice lasts for this run
    }
    listeners.forEach((l) => l());
  },
  // A property, not a method: React calls it apart from the store.
  subscribe: (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
};

export function useToolState(): ToolState {
  return useSyncExternalStore(annotationTools.subscribe, current);
}
