import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { connectBridge } from './bridge/bridge';
import { App } from './shell/App';
import './styles/app.css';

connectBridge();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
