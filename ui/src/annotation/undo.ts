// The annotation history: two stacks of entries, each knowing how to undo and redo one action.
// At most 80 undo entries (the oldest is dropped); a new action clears the redo stack.

export interface UndoEntry {
  undo: () => void;
  redo: () => void;
}

export const MAX_UNDO = 80;

export class UndoHistory {
  private undos: UndoEntry[] = [];
  private redos: UndoEntry[] = [];

  push(entry: UndoEntry) {
    this.undos.push(entry);
    if (this.undos.length > MAX_UNDO) this.undos.shift();
    this.redos = [];
  }

  undo(): boolean {
    const entry = this.undos.pop();
    if (!entry) return false;
    entry.undo();
    this.redos.push(entry);
    return true;
  }

  redo(): boolean {
    const entry = this.redos.pop();
    if (!entry) return false;
    entry.redo();
    this.undos.push(entry);
    return true;
  }

  clear() {
    this.undos = [];
    this.redos = [];
  }

  get canUndo() {
    return this.undos.length > 0;
  }

  get canRedo() {
    return this.redos.length > 0;
  }
}

// Several entries as one: undone in reverse order, redone in order.
export function combine(parts: UndoEntry[]): UndoEntry {
  return {
    undo: () => [...parts].reverse().forEach((p) => p.undo()),
    redo: () => parts.forEach((p) => p.redo()),
  };
}
