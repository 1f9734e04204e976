// "Mapa das notas": notes, chapters and topics joined by their links, laid out by the force
// simulation and drawn as SVG.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { plural } from '../common/localDate';
import { InlineError } from '../common/states';
import { NotesDialog } from './Dialog';
import { countsLine, layoutGraph, mapLabel, nodeName, nodeRadius, viewBox } from './mapLayout';
import type { GraphNode, NoteGraph } from '../bridge/types/notes';
import { useAsync } from '../common/useAsync';

export function NoteMapDialog(props: { onOpenPassage: (ref: string) => void; onOpenTopic: (topic: string) => void; onClose: () => void }) {
  const load = useAsync(() => call('getNoteGraph'), []);
  return (
    <NotesDialog
      wide
      title="Mapa das notas"
      description="Notas (verde), capítulos (cinza) e temas (amarelo). Escreva [[João 3:16]] ou [[Graça]] numa nota para criar ligações."
      onClose={props.onClose}
    >
      {load.status === 'loading' && <p className="muted">Montando o mapa…</p>}
      {load.status === 'error' && <InlineError error={load.error} fallback="Não foi possível carregar." onRetry={load.reload} />}
      {load.status === 'ok' &&
        (load.value.nodes.length === 0 ? (
          <p className="muted">Ainda não há notas para desenhar.</p>
        ) : (
          <MapDrawing
            graph={load.value}
            onChoose={(node) => (node.kind === 'topic' ? props.onOpenTopic(node.target) : props.onOpenPassage(node.target))}
          />
        ))}
    </NotesDialog>
  );
}

function MapDrawing({ graph, onChoose }: { graph: NoteGraph; onChoose: (node: GraphNode) => void }) {
  const { nodes, edges } = graph;
  const layout = useMemo(() => {
    const ids = nodes.map((n) => n.id);
    const p = layoutGraph(ids, edges);
    const at = new Map(ids.map((id, i) => [id, i]));
    const neighbours = new Map<string, Set<string>>(ids.map((id) => [id, new Set<string>()]));
    for (const e of edges) {
      neighbours.get(e.from)?.add(e.to);
      neighbours.get(e.to)?.add(e.from);
    }
    return { p, at, neighbours, box: viewBox(p) };
  }, [nodes, edges]);
  const [hover, setHover] = useState<string | null>(null);
  // A map wider than the dialog opens on its middle.
  const scroller = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const f = scroller.current;
    if (f) f.scrollLeft = (f.scrollWidth - f.clientWidth) / 2;
  }, [layout]);
  const { p, at, neighbours, box } = layout;
  const near = hover ? neighbours.get(hover) : null;
  const lit = (id: string) => !hover || id === hover || !!near?.has(id);
  return (
    <figure className="note-map">
      <div className="note-map-scroll" ref={scroller}>
        <svg
          role="group"
          aria-label={`Grafo com ${plural(nodes.length, 'nó', 'nós')} e ${plural(edges.length, 'ligação', 'ligações')}`}
          viewBox={`${box.x} ${box.y} ${box.width} ${box.height}`}
          preserveAspectRatio="xMidYMid meet"
        >
          <g className="map-edges">
            {edges.map((e) => {
              const a = at.get(e.from);
              const b = at.get(e.to);
              if (a === undefined || b === undefined) return null;
              const hot = hover !== null && (e.from === hover || e.to === hover);
              return (
                <line
                  key={`${e.from}>${e.to}`}
                  x1={p.x[a]}
                  y1={p.y[a]}
                  x2={p.x[b]}
                  y2={p.y[b]}
                  className={`map-edge ${e.kind}${hot ? ' hot' : ''}`}
                  strokeDasharray={e.kind === 'attached' ? undefined : '4 4'}
                />
              );
            })}
          </g>
          {nodes.map((n, i) => {
            const r = nodeRadius(n.degree);
            const showLabel = n.kind !== 'note' || (hover !== null && (n.id === hover || !!near?.has(n.id)));
            return (
              <g
                key={n.id}
                className={`map-node ${n.kind}`}
                opacity={lit(n.id) ? 1 : 0.25}
                role="button"
                tabIndex={0}
                aria-label={nodeName(n)}
                onMouseEnter={() => setHover(n.id)}
                onMouseLeave={() => setHover(null)}
                onFocus={() => setHover(n.id)}
                onBlur={() => setHover(null)}
                onClick={() => onChoose(n)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' || e.key === ' ') {
                    e.preventDefault();
                    onChoose(n);
                  }
                }}
              >
                <circle cx={p.x[i]} cy={p.y[i]} r={r} />
                {showLabel && (
                  <text x={p.x[i]} y={p.y[i] - r - 4} textAnchor="middle">
                    {mapLabel(n.label)}
                  </text>
                )}
              </g>
            );
          })}
        </svg>
      </div>
      <figcaption className="muted">{countsLine(nodes, graph.truncated)}</figcaption>
    </figure>
  );
}
