// In browser mode the page tells the core when it is hidden or shown again, as the desktop
// window does by itself: leaving syncs at once, coming back syncs when the last sync is stale.
import { qtAvailable } from '../bridge/qtTransport';
import { call } from '../bridge/methods';

export function reportVisibility(): void {
  if (qtAvailable()) return;
  const report = () => call('cloud.visibility', document.visibilityState === 'visible').catch(() => undefined);
  document.addEventListener('visibilitychange', () => void report());
  void report();
}
