// The page's one narration engine over the platform's speaker, and the hooks screens read it by.
import { useSyncExternalStore } from 'react';

import { NarrationEngine, type EngineState } from './engine';
import { platformSpeaker } from './speaker';

let instance: NarrationEngine | null = null;

export function narrationEngine(): NarrationEngine {
  if (!instance) {
    instance = new NarrationEngine(platformSpeaker());
    const engine = instance;
    // Closing or reloading the window silences it.
    window.addEventListener('pagehide', () => engine.unload());
    window.addEventListener('beforeunload', () => engine.unload());
    // Browser tests reach the engine here (a near sleep deadline instead of minutes).
    (window as unknown as { __kalamoNarration?: NarrationEngine }).__kalamoNarration = engine;
  }
  return instance;
}

export function useNarrationState(): EngineState {
  const engine = narrationEngine();
  return useSyncExternalStore(engine.subscribe, engine.getState);
}

// The unit being spoken in a source: the engine's unit while that source plays or is paused.
export function useSpokenUnit(sourceId: string | null): number | null {
  const state = useNarrationState();
  return sourceId !== null && state.sourceId === sourceId && state.status !== 'idle' ? state.unit : null;
}
