// The note map's layout: a force simulation over the nodes in the order given, so the same
// graph always lands in the same place.
import { plural } from '../common/localDate';
import { cut } from './noteText';
import type { GraphEdge, GraphNode, GraphNodeKind } from '../bridge/types/notes';

const ITERATIONS = 300;

interface Positions {
  x: Float64Array;
  y: Float64Array;
}

// Node i of n on a circle whose radius grows with n and with i mod 7.
export function initialPositions(n: number): Positions {
  const x = new Float64Array(n);
  const y = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    const angle = (2 * Math.PI * i) / n;
    const r = 40 + 8 * Math.sqrt(n) * (1 + (i % 7) / 7);
    x[i] = r * Math.cos(angle);
    y[i] = r * Math.sin(angle);
  }
  return { x, y };
}

// Iteration k (0-based) of the simulation, in place.
export function layoutStep(p: Positions, vx: Float64Array, vy: Float64Array, links: Int32Array, k: number): void {
  const { x, y } = p;
  const n = x.length;
  const t = 1 - k / ITERATIONS;
  for (let i = 0; i < n; i++) {
    for (let j = i + 1; j < n; j++) {
      let dx = x[i] - x[j];
      let dy = y[i] - y[j];
      let d2 = dx * dx + dy * dy;
      if (d2 < 0.01) {
        dx = 0.1 * ((i % 3) - 1 || 1);
        dy = 0.1;
        d2 = 0.02;
      }
      const d = Math.sqrt(d2);
      const f = 2400 / d2 / d;
      vx[i] += dx * f;
      vy[i] += dy * f;
      vx[j] -= dx * f;
      vy[j] -= dy * f;
    }
  }
  for (let e = 0; e < links.length; e += 2) {
    const a = links[e];
    const b = links[e + 1];
    const dx = x[b] - x[a];
    const dy = y[b] - y[a];
    const d = Math.sqrt(dx * dx + dy * dy);
    if (d === 0) continue; // no direction to pull along
    const f = ((d - 60) * 0.05) / d;
    vx[a] += dx * f;
    vy[a] += dy * f;
    vx[b] -= dx * f;
    vy[b] -= dy * f;
  }
  const limit = 12 * t + 0.5;
  for (let i = 0; i < n; i++) {
    vx[i] -= 0.01 * x[i];
    vy[i] -= 0.01 * y[i];
    x[i] += Math.max(-limit, Math.min(limit, vx[i] * 0.1));
    y[i] += Math.max(-limit, Math.min(limit, vy[i] * 0.1));
    vx[i] *= 0.5;
    vy[i] *= 0.5;
  }
}

// Edge ends as node indices, two per edge; edges naming an unknown node are left out.
function edgeIndices(ids: string[], edges: GraphEdge[]): Int32Array {
  const index = new Map(ids.map((id, i) => [id, i]));
  const out: number[] = [];
  for (const e of edges) {
    const a = index.get(e.from);
    const b = index.get(e.to);
    if (a !== undefined && b !== undefined) out.push(a, b);
  }
  return Int32Array.from(out);
}

export function layoutGraph(ids: string[], edges: GraphEdge[]): Positions {
  const p = initialPositions(ids.length);
  const vx = new Float64Array(ids.length);
  const vy = new Float64Array(ids.length);
  const links = edgeIndices(ids, edges);
  for (let k = 0; k < ITERATIONS; k++) layoutStep(p, vx, vy, links, k);
  return p;
}

// The drawing box: the nodes' bounding box plus 120 each way, at least 700 × 440, centred on it.
export function viewBox(p: Positions): { x: number; y: number; width: number; height: number } {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (let i = 0; i < p.x.length; i++) {
    minX = Math.min(minX, p.x[i]);
    maxX = Math.max(maxX, p.x[i]);
    minY = Math.min(minY, p.y[i]);
    maxY = Math.max(maxY, p.y[i]);
  }
  if (p.x.length === 0) minX = maxX = minY = maxY = 0;
  const width = Math.max(700, maxX - minX + 120);
  const height = Math.max(440, maxY - minY + 120);
  return { x: (minX + maxX) / 2 - width / 2, y: (minY + maxY) / 2 - height / 2, width, height };
}

export const nodeRadius = (degree: number) => 4 + Math.min(10, 2.2 * Math.sqrt(degree));
export const mapLabel = (label: string) => cut(label, 32, 31);

const NODE_WORD: Record<GraphNodeKind, string> = { note: 'Nota', topic: 'Tema', passage: 'Passagem' };
export const nodeName = (node: GraphNode) => `${NODE_WORD[node.kind]}: ${node.label}`;

export function countsLine(nodes: GraphNode[], truncated: number): string {
  const count = (kind: GraphNodeKind) => nodes.filter((n) => n.kind === kind).length;
  const line = [
    plural(count('note'), 'nota', 'notas'),
    plural(count('passage'), 'capítulo', 'capítulos'),
    plural(count('topic'), 'tema', 'temas'),
  ].join(' · ');
  return truncated > 0 ? `${line} · ${plural(truncated, 'nota mais antiga ficou', 'notas mais antigas ficaram')} de fora` : line;
}
