// Browser-mode transport: POST /rpc and server-sent events from GET /events on the local
// server, both carrying the run's token from the page address.
import { BridgeError, settle, type EventSink, type Transport, type WireReply } from './transport';

export function pageToken(): string | null {
  try {
    return new URLSearchParams(window.location.search).get('token');
  } catch {
    return null;
  }
}

export function httpTransport(token: string, onEvent: EventSink): Transport {
  const query = `?token=${encodeURIComponent(token)}`;
  try {
    const source = new EventSource(`/events${query}`);
    source.onmessage = (e: MessageEvent<string>) => {
      try {
        const { name, detail } = JSON.parse(e.data) as { name: string; detail: unknown };
        onEvent(name, detail);
      } catch {
        // a malformed event is dropped
      }
    };
  } catch {
    // no events in this browser; calls still work
  }
  return {
    async invoke(method, args) {
      let response: Response;
      try {
        response = await fetch(`/rpc${query}`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ method, args }),
        });
      } catch {
        throw new BridgeError('Sem conexão com o Kalamo.');
      }
      let reply: WireReply;
      try {
        reply = (await response.json()) as WireReply;
      } catch {
        throw new BridgeError(`Resposta inválida do Kalamo (${response.status}).`);
      }
      return settle(reply);
    },
  };
}
