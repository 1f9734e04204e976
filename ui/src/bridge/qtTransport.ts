// Desktop transport: the bridge object `kalamo` published over Qt WebChannel. One invoke slot
// carries (id, method, JSON args); replies come back on one signal matched by id, window
// events on another.
import { BridgeError, settle, type EventSink, type Transport } from './transport';

export function qtAvailable(): boolean {
  return typeof window !== 'undefined' && !!window.qt?.webChannelTransport && !!window.QWebChannel;
}

export function qtTransport(onEvent: EventSink): Transport {
  const pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: unknown) => void }>();
  let nextId = 1;
  const bridge = new Promise<QtBridgeObject>((resolve, reject) => {
    const Channel = window.QWebChannel!;
    new Channel(window.qt!.webChannelTransport, (channel) => {
      const obj = channel.objects.kalamo;
      if (!obj) {
        reject(new BridgeError('Ponte com o aplicativo indisponível.'));
        return;
      }
      obj.reply.connect((id, ok, payloadJson) => {
        const p = pending.get(id);
        if (!p) return;
        pending.delete(id);
        try {
          const payload: unknown = JSON.parse(payloadJson);
          p.resolve(settle(ok ? { ok, value: payload } : { ok, error: String(payload) }));
        } catch (e) {
          p.reject(e instanceof BridgeError ? e : new BridgeError('Resposta inválida do aplicativo.'));
        }
      });
      obj.event.connect((name, detailJson) => {
        let detail: unknown = null;
        try {
          detail = JSON.parse(detailJson);
        } catch {
          detail = null;
        }
        onEvent(name, detail);
      });
      resolve(obj);
    });
  });
  return {
    async invoke(method, args) {
      const obj = await bridge;
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        obj.invoke(id, method, JSON.stringify(args));
      });
    },
  };
}
