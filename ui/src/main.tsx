import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { reportVisibility } from './account/visibility';
import { connectBridge, invoke } from './bridge/bridge';
import { App } from './shell/App';
import './styles/app.css';
import './styles/reader.css';
import './styles/notes.css';
import './styles/editor.css';
import './styles/create.css';
import './styles/versetools.css';
import './styles/commentary.css';
import './styles/annotation.css';

connectBridge();
reportVisibility();
// The bridge from the developer console (and the desktop self-test).
window.kalamo = { invoke };
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
