// The verse tools' remembered tab and the versions pinned for comparison, kept on the device.
// Whatever is stored that is not one of the choices reads as the default; write failures are
// ignored (the choice then lasts until the program closes).
import { useSyncExternalStore } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';
import type { VerseTab } from '../bridge/types/versetools';

const TAB_KEY = 'kalamo.verse-tab';
const PINS_KEY = 'kalamo.compare-versions';
export const TABS: [VerseTab, string][] = [
  ['versions', 'Versões'],
  ['original', 'Original'],
  ['xref', 'Cruzadas'],
  ['notes', 'Notas'],
  ['commentary', 'Comentários'],
];

export function parseTab(stored: string | null): VerseTab {
  return TABS.some(([id]) => id === stored) ? (stored as VerseTab) : 'versions';
}

export function parsePins(stored: string | null): string[] {
  if (!stored) return [];
  try {
    const list: unknown = JSON.parse(stored);
    return Array.isArray(list) ? list.filter((id): id is string => typeof id === 'string') : [];
  } catch {
    return [];
  }
}

// Pinned ids in pinning order; pinning appends at the end, unpinning removes.
export function togglePin(pins: readonly string[], id: string): string[] {
  return pins.includes(id) ? pins.filter((p) => p !== id) : [...pins, id];
}

// One tab state for every panel on the page.
let tab: VerseTab | null = null;
let open = false;
const listeners = new Set<() => void>();
const emit = () => listeners.forEach((l) => l());
let snapshot = { tab: 'versions' as VerseTab, open: false };

function current() {
  const t = tab ?? parseTab(deviceStorage.getItem(TAB_KEY));
  if (t !== snapshot.tab || open !== snapshot.open) snapshot = { tab: t, open };
  return snapshot;
}

export const verseTools = {
  setTab(next: VerseTab) {
    tab = next;
    try {
      deviceStorage.setItem(TAB_KEY, next);
    } catch {
      // kept in memory
    }
    emit();
  },
  // The verse actions open a tab; the narrow layout also opens its sheet.
  openTool(next: VerseTab, narrow: boolean) {
    verseTools.setTab(next);
    if (narrow) open = true;
    emit();
  },
  close() {
    open = false;
    emit();
  },
  // A property, not a method: React calls it apart from the store.
  subscribe: (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
};

export function useVerseTools() {
  return useSyncExternalStore(verseTools.subscribe, current);
}

export function readPins(): string[] {
  return parsePins(deviceStorage.getItem(PINS_KEY));
}

export function savePins(pins: string[]) {
  try {
    deviceStorage.setItem(PINS_KEY, JSON.stringify(pins));
  } catch {
    // kept in memory by the caller
  }
}
