import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { reportVisibility } from './account/visibility';
import { connectBridge, invoke } from './bridge/bridge';
import { whenIdle } from './common/idle';
import { narrationEngine } from './listen/narration';
import { App } from './shell/App';
import './shell/app.css';
import './reader/reader.css';
import './notes/notes.css';
import './editor/editor.css';
import './create/create.css';
import './versetools/versetools.css';
import './commentary/commentary.css';
import './annotation/annotation.css';

connectBridge();
reportVisibility();
// The system's voice list takes a while to arrive (espeak-ng has thousands): asked for as the
// page opens, it is there by the first "Ouvir".
whenIdle(() => void narrationEngine());
// The bridge from the developer console (and the desktop self-test).
window.kalamo = { invoke };
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
