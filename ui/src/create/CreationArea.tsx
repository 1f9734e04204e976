// The creation area: the open passage turned into an outline, slides, a verse card, narration,
// and the ask panel, one tab at a time. It opens on "Slides", which works without any service.
// Rebuilt for each passage (the desk keys it), so the outline and the chosen tab start afresh;
// switching tabs keeps the outline, the one written by hand too.
import { useEffect, useMemo, useRef, useState } from 'react';

import type { Column, PassageView } from '../bridge/types/reader';
import { whenIdle } from '../common/idle';
import { AskPanel } from '../search/AskPanel';
import { AudioTab } from './AudioTab';
import { CardTab } from './CardTab';
import { HandOutline, keptOutline } from './HandOutline';
import type { Note } from '../bridge/types/notes';
import { OutlineTab, type OutlineFormat, type OutlineState } from './OutlineTab';
import { SlidesTab } from './SlidesTab';
import { loadPptxWriter } from './writePptx';

type CreateTab = 'esboco' | 'slides' | 'imagem' | 'audio' | 'perguntar';

const TABS: [CreateTab, string][] = [
  ['esboco', 'Esboço'],
  ['slides', 'Slides'],
  ['imagem', 'Imagem'],
  ['audio', 'Áudio'],
  ['perguntar', 'Perguntar'],
];

interface CreationAreaProps {
  passage: PassageView;
  main: Column;
  narrow: boolean;
  onOpen: (ref: string) => void;
}

export function CreationArea({ passage, main, narrow, onOpen }: CreationAreaProps) {
  const [tab, setTab] = useState<CreateTab>('slides');
  const [format, setFormat] = useState<OutlineFormat>('study');
  const [outline, setOutline] = useState<OutlineState>({ status: 'idle' });
  // The outline written by hand as typed (null until touched: the one kept with the passage).
  const [handText, setHandText] = useState<string | null>(null);
  const keptNote = useMemo(() => keptOutline(passage), [passage]);
  const handOutline = handText ?? keptNote?.body ?? '';
  // The record that holds the outline is the outline of the slides, not one of their notes.
  const slidesPassage = useMemo(
    () => (keptNote ? { ...passage, notes: (passage.notes as Note[]).filter((n) => n.id !== keptNote.id) } : passage),
    [passage, keptNote],
  );
  const tabs = useRef<HTMLDivElement>(null);
  const title = passage.title;
  // The deck writer loads while the area is open, once the reader's own work is done.
  useEffect(() => whenIdle(() => void loadPptxWriter().catch(() => undefined), 1000), []);

  const onTabKey = (e: React.KeyboardEvent, index: number) => {
    const step = e.key === 'ArrowRight' || e.key === 'ArrowDown' ? 1 : e.key === 'ArrowLeft' || e.key === 'ArrowUp' ? -1 : 0;
    const to = e.key === 'Home' ? 0 : e.key === 'End' ? TABS.length - 1 : step ? (index + step + TABS.length) % TABS.length : -1;
    if (to < 0) return;
    e.preventDefault();
    setTab(TABS[to][0]);
    tabs.current?.querySelectorAll<HTMLButtonElement>('[role="tab"]')[to]?.focus();
  };

  return (
    <section className="slot create-area" aria-labelledby="create-area-title">
      <h2 id="create-area-title" className="slot-title">
        Área de criação
      </h2>
      {!narrow && <p className="create-lead">Transforme o estudo de {title} em materiais.</p>}
      <div ref={tabs} className="create-tabs" role="tablist" aria-label="Ferramentas de criação">
        {TABS.map(([id, label], i) => (
          <button
            key={id}
            id={`create-tab-${id}`}
            type="button"
            role="tab"
            aria-selected={tab === id}
            aria-controls={`create-panel-${id}`}
            tabIndex={tab === id ? 0 : -1}
            className="create-tab"
            onClick={() => setTab(id)}
            onKeyDown={(e) => onTabKey(e, i)}
          >
            {label}
          </button>
        ))}
      </div>
      <div id={`create-panel-${tab}`} role="tabpanel" aria-labelledby={`create-tab-${tab}`} className="create-body">
        {tab === 'esboco' && (
          <>
            <OutlineTab title={title} format={format} onFormat={setFormat} state={outline} onState={setOutline} />
            <HandOutline passage={passage} text={handText} onText={setHandText} />
          </>
        )}
        {tab === 'slides' && (
          <SlidesTab passage={slidesPassage} outline={outline.status === 'done' ? outline.text : handOutline.trim() ? handOutline : null} />
        )}
        {tab === 'imagem' && <CardTab passage={passage} column={main} />}
        {tab === 'audio' && <AudioTab passage={passage} main={main} />}
        {tab === 'perguntar' && <AskPanel version={main.id} onOpen={onOpen} placeholder={`Ex.: O que ${title} ensina sobre…`} />}
      </div>
    </section>
  );
}
