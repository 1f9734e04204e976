// The one bridge client of the page. It picks the transport the host offers (desktop WebChannel
// or browser-mode HTTP) and re-raises core events as window events (`kalamo:*`).
import { httpTransport, pageToken } from './httpTransport';
import { qtAvailable, qtTransport } from './qtTransport';
import { BridgeError, type Transport } from './transport';

function dispatchWindowEvent(name: string, detail: unknown) {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

const unavailable: Transport = {
  invoke: () => Promise.reject(new BridgeError('Ponte com o aplicativo indisponível.')),
};

let transport: Transport | null = null;

function current(): Transport {
  if (!transport) {
    const token = pageToken();
    if (qtAvailable()) transport = qtTransport(dispatchWindowEvent);
    else if (token) transport = httpTransport(token, dispatchWindowEvent);
    else transport = unavailable;
  }
  return transport;
}

export function invoke<T = unknown>(method: string, ...args: unknown[]): Promise<T> {
  return current().invoke(method, args) as Promise<T>;
}

// Starts the event channel early so no event raised at start-up is missed.
export function connectBridge(): void {
  current();
}

export { BridgeError };

// Whether the page runs in the desktop window (where the system's dialogs answer).
export const onDesktop = (): boolean => qtAvailable();
