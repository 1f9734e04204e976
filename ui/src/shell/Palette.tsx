// The command palette: a passage to go to, a search to run, or an action.
import * as Dialog from '@radix-ui/react-dialog';
import { useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { useReturnFocus } from '../common/returnFocus';
import { nothingFound, paletteGroups, preferredIndex, type PaletteAction, type PaletteContext } from './paletteItems';
import type { ParsedReference } from '../bridge/types/text';

// Reads the text as passages through the core; empty when it names none.
export async function parseForPalette(text: string): Promise<ParsedReference[]> {
  if (!text.trim()) return [];
  try {
    return await call('text.parsePassages', text);
  } catch {
    return [];
  }
}

export function Palette(props: { context: PaletteContext; onClose: () => void; onAction: (a: PaletteAction) => void }) {
  const [text, setText] = useState('');
  const [active, setActive] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const returnFocus = useReturnFocus();

  const parsed = useAsync(() => parseForPalette(text), [text]);

  // Until the core has answered for this text, no forced item is offered.
  const settled = parsed.status === 'ok';
  const refs: ParsedReference[] | undefined = parsed.status === 'ok' ? parsed.value : undefined;
  const groups = useMemo(
    () => (refs ? paletteGroups(text, refs, props.context) : paletteGroups(text, [], props.context).filter((g) => g.heading !== 'Buscar')),
    [text, refs, props.context],
  );
  const flat = groups.flatMap((g) => g.items);
  // A new text, or the core's answer for it, starts from the item Enter should run.
  const listKey = `${settled}:${text}`;
  const [activeFor, setActiveFor] = useState(listKey);
  if (activeFor !== listKey) {
    setActiveFor(listKey);
    setActive(preferredIndex(groups, text));
  }

  const choose = (action: PaletteAction) => {
    setText('');
    props.onClose();
    props.onAction(action);
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setActive((a) => Math.min(flat.length - 1, a + 1));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setActive((a) => Math.max(0, a - 1));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const item = flat[active];
      if (item) choose(item.action);
    }
  };

  let index = 0;
  // A modal: Tab stays inside, Escape or a click outside closes it, and the focus goes back to
  // where it was.
  return (
    <Dialog.Root open onOpenChange={(open) => !open && props.onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="modal-backdrop palette-backdrop">
          <Dialog.Content
            className="palette"
            onOpenAutoFocus={(e) => {
              e.preventDefault();
              input.current?.focus();
            }}
            onCloseAutoFocus={returnFocus}
          >
            <Dialog.Title className="sr-only">Paleta de comandos</Dialog.Title>
            <Dialog.Description className="sr-only">Digite uma passagem, como Jo 3:16, ou o nome de uma ação.</Dialog.Description>
            <input
              ref={input}
              className="palette-input"
              role="combobox"
              aria-label="Comando"
              aria-expanded={groups.length > 0}
              aria-controls={groups.length > 0 ? 'palette-list' : undefined}
              aria-activedescendant={flat[active] ? `palette-${flat[active].id}` : undefined}
              placeholder="Ir para passagem (1 Co 13:4) ou escolher uma ação…"
              value={text}
              onChange={(e) => setText(e.target.value)}
              onKeyDown={onKeyDown}
            />
            <div className="palette-body">
              {groups.length > 0 && (
                // The list scrolls by itself too: Tab reaches it and the arrows still choose.
                <div id="palette-list" className="palette-list" role="listbox" aria-label="Comandos" tabIndex={0} onKeyDown={onKeyDown}>
                  {groups.map((g) => (
                    <div key={g.heading} role="group" aria-label={g.heading} className="palette-group">
                      <div className="palette-heading" aria-hidden="true">
                        {g.heading}
                      </div>
                      {g.items.map((item) => {
                        const i = index++;
                        return (
                          <div
                            key={item.id}
                            id={`palette-${item.id}`}
                            role="option"
                            aria-selected={i === active}
                            className="palette-item"
                            onMouseMove={() => setActive(i)}
                            onClick={() => choose(item.action)}
                          >
                            {item.label}
                          </div>
                        );
                      })}
                    </div>
                  ))}
                </div>
              )}
              {nothingFound(groups) && <div className="palette-empty">Nada encontrado.</div>}
            </div>
          </Dialog.Content>
        </Dialog.Overlay>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
