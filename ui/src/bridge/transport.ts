// How the page reaches the core: invoke(method, args) resolves with the result or rejects with
// the Portuguese message of the error; events arrive as (name, detail).

export class BridgeError extends Error {
  override name = 'BridgeError';
}

export type EventSink = (name: string, detail: unknown) => void;

export interface Transport {
  invoke(method: string, args: unknown[]): Promise<unknown>;
}

export interface WireReply {
  ok: boolean;
  value?: unknown;
  error?: string;
}

export function settle(reply: WireReply): unknown {
  if (reply.ok) return reply.value ?? null;
  throw new BridgeError(reply.error || 'Erro desconhecido.');
}
