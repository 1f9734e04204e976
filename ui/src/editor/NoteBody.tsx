// A note body as the reader sees it: blocks and inline runs, links to passages and topics,
// verses embedded live in the reader's version, and attached images and audio.
import { type ReactNode, useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { buildSearch } from '../shell/location';
import { attachmentRecords, attachmentUrl } from './attachments';
import type { AttachmentRecord } from '../bridge/types/attachments';
import { detachEmbed, detachedText } from './detach';
import { type Block, type Inline, parseBody } from './dialect';
import { useLinkMeanings } from './linkMeanings';

export interface NoteBodyProps {
  body: string;
  version: string;
  onOpenPassage: (reference: string) => void;
  onOpenTopic: (topic: string) => void;
  // Given, embeds offer "Desmembrar": the body with the verse turned into quoted text.
  onDetach?: (newBody: string) => void;
}

interface Actions {
  openPassage: (reference: string) => void;
  openTopic: (topic: string) => void;
}

const TAGS = { bold: 'strong', italic: 'em', underline: 'u', strike: 's', mark: 'mark' } as const;
const FACES = { serif: 'note-font-serif', sans: 'note-font-sans', mono: 'note-font-mono', hand: 'note-font-hand' };

// "livro:<id>/<seq>" opens the books page there; a malformed one opens the books page.
function openBookLink(address: string) {
  const m = /^livro:([a-z0-9-]{1,64})\/(\d{1,6})$/i.exec(address);
  const target = m ? { tab: 'livros' as const, b: m[1].toLowerCase(), s: Number(m[2]) } : { tab: 'livros' as const };
  window.history.pushState(null, '', `/${buildSearch(target, window.location.search)}`);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

function Runs({ runs, actions }: { runs: Inline[]; actions: Actions }): ReactNode {
  return runs.map((run, i) => {
    switch (run.type) {
      case 'text':
        return run.text;
      case 'code':
        return <code key={i}>{run.text}</code>;
      case 'bold':
      case 'italic':
      case 'underline':
      case 'strike':
      case 'mark': {
        const Tag = TAGS[run.type];
        return (
          <Tag key={i}>
            <Runs runs={run.children} actions={actions} />
          </Tag>
        );
      }
      case 'font':
        return (
          <span key={i} className={FACES[run.face]}>
            <Runs runs={run.children} actions={actions} />
          </span>
        );
      case 'link':
        if (/^livro:/i.test(run.address))
          return (
            <a
              key={i}
              href="#"
              className="note-link"
              onClick={(e) => {
                e.preventDefault();
                openBookLink(run.address);
              }}
            >
              <Runs runs={run.children} actions={actions} />
            </a>
          );
        return (
          <a key={i} href={run.address} className="note-link" target="_blank" rel="noopener noreferrer">
            <Runs runs={run.children} actions={actions} />
          </a>
        );
      case 'wiki':
        return run.link.kind === 'passage' ? (
          <button
            key={i}
            type="button"
            className="wiki-link passage"
            title={`Abrir ${run.link.reference}`}
            onClick={() => actions.openPassage((run.link as { reference: string }).reference)}
          >
            {run.link.label}
          </button>
        ) : (
          <button
            key={i}
            type="button"
            className="wiki-link topic"
            title={`Tema: ${run.link.topic}`}
            onClick={() => actions.openTopic((run.link as { topic: string }).topic)}
          >
            #{run.link.label}
          </button>
        );
    }
  });
}

function Lines({ lines, actions }: { lines: Inline[][]; actions: Actions }) {
  return lines.map((line, i) => (
    <span key={i}>
      {i > 0 && <br />}
      <Runs runs={line} actions={actions} />
    </span>
  ));
}

type EmbedBlock = Extract<Block, { type: 'embed' }>;
type EmbedState =
  { state: 'loading' } | { state: 'error'; message: string } | { state: 'ok'; label: string; verses: { verse: number; text: string }[] };

function useEmbed(reference: string, version: string, from: number | null, to: number | null): EmbedState {
  const key = `${reference}\u0000${version}`;
  // Keyed by the passage: a new verse range of the same passage keeps its text until it arrives.
  const loaded = useAsync(
    () =>
      call('getPassage', { ref: reference, version: version || null, parallel: [] })
        .then((r): EmbedState => {
          if (!r.ok) return { state: 'error', message: r.message };
          const view = r;
          const column = view.columns.find((c) => c.role === 'main') ?? view.columns[0];
          if (!column) return { state: 'error', message: 'Sem texto para este trecho.' };
          const first = from ?? 1;
          const verses = view.rows
            .filter((row) => row.verse >= first && (to === null || row.verse <= to))
            .map((row) => ({ verse: row.verse, text: row.texts[column.id] ?? '' }))
            .filter((v) => v.text.trim() !== '');
          if (verses.length === 0) return { state: 'error', message: 'Este trecho não existe nesta versão.' };
          return { state: 'ok', label: column.label, verses };
        })
        .catch((e: unknown): EmbedState => ({
          state: 'error',
          message: e instanceof Error && e.message ? e.message : 'Não foi possível carregar o versículo.',
        }))
        .then((value) => ({ key, value })),
    [reference, version, from, to],
  ).value;
  return loaded?.key === key ? loaded.value : { state: 'loading' };
}

function Embed(props: { block: EmbedBlock; version: string; actions: Actions; onDetach?: (text: string) => void }) {
  const { block } = props;
  const embed = useEmbed(block.reference, props.version, block.verseStart, block.verseEnd);
  const label = embed.state === 'ok' ? embed.label : props.version;
  return (
    <figure className="note-embed">
      <figcaption>
        <span>
          {block.reference} · {label}
        </span>
        <span className="note-embed-actions">
          <button
            type="button"
            className="button ghost"
            title={`Abrir ${block.reference} no leitor`}
            onClick={() => props.actions.openPassage(block.reference)}
          >
            Abrir
          </button>
          {props.onDetach && embed.state === 'ok' && (
            <button
              type="button"
              className="button ghost"
              title="Trocar o versículo pelo texto, que passa a ser da nota"
              onClick={() => props.onDetach!(detachedText(block.reference, embed.label, embed.verses))}
            >
              Desmembrar
            </button>
          )}
        </span>
      </figcaption>
      {embed.state === 'loading' && <p className="note-muted">Carregando o versículo…</p>}
      {embed.state === 'error' && (
        <p className="note-muted" role="alert">
          {embed.message}
        </p>
      )}
      {embed.state === 'ok' && (
        <blockquote>
          {embed.verses.map((v) => (
            <span key={v.verse}>
              {embed.verses.length > 1 && <sup>{v.verse}</sup>}
              {v.text}{' '}
            </span>
          ))}
        </blockquote>
      )}
    </figure>
  );
}

type AttachmentState = { state: 'loading' } | { state: 'missing' } | { state: 'ok'; record: AttachmentRecord; url: string };

export function useAttachment(id: string): AttachmentState {
  const loaded = useAsync(
    () =>
      attachmentRecords()
        .then(async (records): Promise<AttachmentState> => {
          const record = records.find((r) => r.id === id);
          const url = record ? await attachmentUrl(id) : null;
          return record && url ? { state: 'ok', record, url } : { state: 'missing' };
        })
        .catch((): AttachmentState => ({ state: 'missing' })),
    [id],
  );
  return loaded.status === 'ok' ? loaded.value : { state: 'loading' };
}

export function AttachmentView({ id, caption }: { id: string; caption: string }) {
  const attachment = useAttachment(id);
  const [large, setLarge] = useState(false);
  if (attachment.state === 'loading') return <p className="note-muted">Carregando o anexo…</p>;
  if (attachment.state === 'missing')
    return <p className="note-muted note-attachment-missing">{caption ? `${caption} — ` : ''}ainda não chegou a este aparelho.</p>;
  const { record, url } = attachment;
  if (record.kind === 'audio')
    return (
      <figure className="note-audio">
        <figcaption>{caption || record.name}</figcaption>
        <audio controls preload="metadata" src={url} />
      </figure>
    );
  return (
    <figure className="note-image">
      <button type="button" className="note-image-button" aria-label={`Ampliar: ${caption}`} onClick={() => setLarge(true)}>
        <img src={url} alt={caption} />
      </button>
      {caption && <figcaption>{caption}</figcaption>}
      {large && (
        <div className="modal-backdrop" onClick={() => setLarge(false)}>
          <div className="note-image-large" role="dialog" aria-modal="true" aria-label={caption || record.name}>
            <p className="sr-only">Imagem anexada à nota, em tamanho maior.</p>
            <img src={url} alt={caption} />
            <button type="button" className="button" onClick={() => setLarge(false)}>
              Fechar
            </button>
          </div>
        </div>
      )}
    </figure>
  );
}

function BlockView(props: { block: Block; version: string; actions: Actions; onDetach?: (text: string) => void }) {
  const { block, actions } = props;
  switch (block.type) {
    case 'paragraph':
      return (
        <p>
          <Lines lines={block.lines} actions={actions} />
        </p>
      );
    case 'quote':
      return (
        <blockquote className="note-quote">
          <Lines lines={block.lines} actions={actions} />
        </blockquote>
      );
    case 'heading': {
      const Tag = (['h3', 'h4', 'h5'] as const)[block.level - 1];
      return (
        <Tag className="note-heading">
          <Runs runs={block.runs} actions={actions} />
        </Tag>
      );
    }
    case 'item':
      return (
        <div className={`note-item${block.done ? ' done' : ''}`} style={{ marginInlineStart: `${block.depth * 1.25}em` }}>
          <span className="note-item-mark" aria-hidden={block.kind !== 'task'}>
            {block.kind === 'bullet' && '•'}
            {block.kind === 'number' && `${block.n}.`}
            {block.kind === 'task' && <input type="checkbox" checked={block.done} readOnly aria-label={block.done ? 'Feito' : 'A fazer'} />}
          </span>
          <span>
            <Runs runs={block.runs} actions={actions} />
          </span>
        </div>
      );
    case 'rule':
      return <hr className="note-rule" />;
    case 'attachment':
      return <AttachmentView id={block.id} caption={block.caption} />;
    case 'embed':
      return <Embed block={block} version={props.version} actions={actions} onDetach={props.onDetach} />;
  }
}

export function NoteBody(props: NoteBodyProps) {
  const { body, onDetach } = props;
  const { resolve, ready } = useLinkMeanings(body);
  const blocks = useMemo(() => (ready ? parseBody(body, resolve) : null), [body, resolve, ready]);
  const actions = useMemo(
    () => ({ openPassage: props.onOpenPassage, openTopic: props.onOpenTopic }),
    [props.onOpenPassage, props.onOpenTopic],
  );
  if (!blocks) return <div className="note-body" aria-busy="true" />;
  const seen = new Map<string, number>();
  return (
    <div className="note-body">
      {blocks.map((block, i) => {
        let detach: ((text: string) => void) | undefined;
        if (block.type === 'embed' && onDetach) {
          const occurrence = seen.get(block.reference) ?? 0;
          seen.set(block.reference, occurrence + 1);
          detach = (text) => onDetach(detachEmbed(body, block.reference, occurrence, text));
        }
        return <BlockView key={i} block={block} version={props.version} actions={actions} onDetach={detach} />;
      })}
    </div>
  );
}
