// Globals the hosts put on the page before its first script.
interface QtBridgeObject {
  invoke(id: number, method: string, argsJson: string): void;
  reply: { connect(cb: (id: number, ok: boolean, payloadJson: string) => void): void };
  event: { connect(cb: (name: string, detailJson: string) => void): void };
}

interface Window {
  // Device storage as it was when the page was created.
  __KALAMO_DEVICE__?: Record<string, string>;
  // Desktop: passages the program asked the window to open (its command line, or a later launch
  // on the same data folder), waiting for the shell; 'kalamo:open-reference' announces each.
  __KALAMO_OPEN__?: unknown[];
  kalamo?: { invoke: (method: string, ...args: unknown[]) => Promise<unknown> };
  // Desktop: Qt's WebChannel transport and the QWebChannel class from qwebchannel.js.
  qt?: { webChannelTransport: unknown };
  QWebChannel?: new (transport: unknown, ready: (channel: { objects: Record<string, QtBridgeObject | undefined> }) => void) => unknown;
}
