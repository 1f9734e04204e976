// The editor's insertion dialogs: a link, verses, audio (recorded or chosen) and a book quotation.
import { useEffect, useRef, useState } from 'react';

import type { BookHit, Section } from '../bridge/types/books';
import { call } from '../bridge/methods';
import { pause, useAsync } from '../common/useAsync';
import { attach, elapsedText, recordingName, recordingType } from './attachFlow';
import type { AttachmentRecord } from '../bridge/types/attachments';
import { bookQuotation, verseRuns } from './commands';
import { Dialog, errorText } from './Dialog';

const LINK_ADDRESS = /^(https?:\/\/|mailto:|tel:)\S+$/i;

export function LinkDialog(props: { onInsert: (address: string) => void; onClose: () => void }) {
  const [address, setAddress] = useState('https://');
  const ok = LINK_ADDRESS.test(address);
  return (
    <Dialog
      title="Inserir link"
      text="O texto selecionado vira o link. Aceita http, https, mailto e tel."
      onClose={props.onClose}
      actions={
        <>
          <button type="button" className="button ghost" onClick={props.onClose}>
            Cancelar
          </button>
          <button type="button" className="button primary" disabled={!ok} onClick={() => props.onInsert(address)}>
            Inserir
          </button>
        </>
      }
    >
      <input
        className="editor-dialog-field"
        aria-label="Endereço do link"
        value={address}
        autoFocus
        onChange={(e) => setAddress(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && ok) {
            e.preventDefault();
            props.onInsert(address);
          }
        }}
      />
    </Dialog>
  );
}

// The book number of the editor's passage: a number, or a book name the core reads.
async function bookNumber(book: string): Promise<number | null> {
  if (/^\d+$/.test(book)) return Number(book);
  const [meaning] = await call('text.parseLinkTargets', [book]);
  return meaning?.kind === 'passage' ? meaning.book : null;
}

export function VersesDialog(props: {
  book: string;
  chapter: number;
  version: string;
  onInsert: (references: string[]) => void;
  onClose: () => void;
}) {
  const [picked, setPicked] = useState<number[]>([]);
  const [other, setOther] = useState('');
  const [error, setError] = useState<string | null>(null);
  const { book, version } = props;
  const chapterNumber = props.chapter;

  // The chapter's verses to pick from; without them only the typed references insert.
  const chapter =
    useAsync(async () => {
      const n = await bookNumber(book);
      if (n === null) return null;
      const { ref } = await call('passageReference', { book: n, chapter: chapterNumber });
      const view = await call('getPassage', { ref, version: version || null, parallel: [] });
      return view.ok ? { book: n, name: view.bookName, verses: view.rows.map((r) => r.verse) } : null;
    }, [book, chapterNumber, version]).value ?? null;

  const insert = async () => {
    setError(null);
    const entries = other
      .split(/[;\n]/)
      .map((e) => e.trim())
      .filter(Boolean);
    try {
      const meanings = entries.length ? await call('text.parseLinkTargets', entries) : [];
      const refs: string[] = [];
      for (const run of chapter ? verseRuns(picked) : [])
        refs.push((await call('passageReference', { book: chapter!.book, chapter: chapterNumber, verses: run })).ref);
      for (let i = 0; i < entries.length; i++) {
        const m = meanings[i];
        if (!m || m.kind !== 'passage' || m.chapter === null) return setError(`Não entendi “${entries[i]}”. Use algo como João 3:16-18.`);
        refs.push(m.ref);
      }
      if (refs.length === 0) return setError('Escolha ao menos um versículo ou escreva uma referência.');
      props.onInsert(refs);
    } catch (e) {
      setError(errorText(e, 'Não foi possível inserir os versículos.'));
    }
  };

  return (
    <Dialog
      title="Inserir versículos"
      text="O texto aparece junto da nota, na versão em leitura. Depois dá para desmembrar e editar."
      error={error}
      onClose={props.onClose}
      actions={
        <>
          <button type="button" className="button ghost" onClick={props.onClose}>
            Cancelar
          </button>
          <button type="button" className="button primary" onClick={() => void insert()}>
            Inserir
          </button>
        </>
      }
    >
      {chapter && (
        <>
          <p className="editor-dialog-label">
            {chapter.name} {chapterNumber} · toque nos versículos
          </p>
          <div className="verse-toggles">
            {chapter.verses.map((v) => (
              <button
                key={v}
                type="button"
                className="chip"
                aria-pressed={picked.includes(v)}
                onClick={() => setPicked((p) => (p.includes(v) ? p.filter((x) => x !== v) : [...p, v]))}
              >
                {v}
              </button>
            ))}
          </div>
        </>
      )}
      <label className="editor-dialog-label">
        Outra passagem (separe várias com “;”)
        <input
          className="editor-dialog-field"
          placeholder="Ex.: Romanos 8:28; Salmos 23"
          value={other}
          onChange={(e) => setOther(e.target.value)}
        />
      </label>
    </Dialog>
  );
}

type Recording = { recorder: MediaRecorder; stream: MediaStream; startedAt: number; type: string };

export function AudioDialog(props: { onAttached: (record: AttachmentRecord) => void; onClose: () => void }) {
  const [recording, setRecording] = useState<Recording | null>(null);
  const [elapsed, setElapsed] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const chunks = useRef<Blob[]>([]);
  const file = useRef<HTMLInputElement>(null);
  const { onAttached } = props;

  useEffect(() => {
    if (!recording) return;
    const timer = setInterval(() => setElapsed(Date.now() - recording.startedAt), 250);
    return () => clearInterval(timer);
  }, [recording]);

  // The microphone is released if the editor goes away mid-recording.
  const live = useRef<Recording | null>(null);
  useEffect(() => {
    live.current = recording;
  }, [recording]);
  useEffect(() => () => live.current?.stream.getTracks().forEach((t) => t.stop()), []);

  const start = async () => {
    setError(null);
    const type = recordingType();
    if (!type || !navigator.mediaDevices?.getUserMedia) return setError('Este navegador não grava áudio. Escolha um arquivo.');
    let stream: MediaStream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    } catch {
      return setError('Sem permissão para usar o microfone. Libere nas configurações do navegador e tente de novo.');
    }
    chunks.current = [];
    const recorder = new MediaRecorder(stream, { mimeType: type });
    recorder.ondataavailable = (e) => e.data.size > 0 && chunks.current.push(e.data);
    recorder.start(250);
    setElapsed(0);
    setRecording({ recorder, stream, startedAt: Date.now(), type });
  };

  const stop = async () => {
    if (!recording) return;
    const { recorder, stream, startedAt, type } = recording;
    const stopped = new Promise((resolve) => (recorder.onstop = resolve));
    recorder.stop();
    await stopped;
    stream.getTracks().forEach((t) => t.stop());
    const at = new Date();
    setRecording(null);
    const bytes = new Blob(chunks.current, { type: type.split(';')[0] });
    if (bytes.size === 0) return; // an empty recording is dropped
    setBusy(true);
    try {
      const record = await attach({
        bytes,
        name: recordingName(type, at),
        mime: type.split(';')[0],
        durationMs: at.getTime() - startedAt,
      });
      onAttached(record);
    } catch (e) {
      setError(errorText(e, 'Não foi possível anexar o áudio.'));
    } finally {
      setBusy(false);
    }
  };

  const choose = async (chosen: File | undefined) => {
    if (!chosen) return;
    setError(null);
    setBusy(true);
    try {
      onAttached(await attach({ bytes: chosen, name: chosen.name, mime: chosen.type, defaultMime: 'audio/mpeg' }));
    } catch (e) {
      setError(errorText(e, 'Não foi possível anexar o áudio.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      title="Inserir áudio"
      text="Grave agora ou escolha um arquivo. Ele fica na nota e vai para a sua conta."
      error={error}
      locked={recording !== null}
      onClose={props.onClose}
      actions={
        <button type="button" className="button ghost" disabled={recording !== null} onClick={props.onClose}>
          Cancelar
        </button>
      }
    >
      {recording ? (
        <div className="audio-recording" role="status">
          <span className="audio-dot" aria-hidden="true" />
          <span>Gravando…</span>
          <span className="audio-elapsed">{elapsedText(elapsed)}</span>
          <button type="button" className="button primary" onClick={() => void stop()}>
            Parar e anexar
          </button>
        </div>
      ) : (
        <div className="audio-choices">
          <button type="button" className="button" disabled={busy} onClick={() => void start()}>
            Gravar agora
          </button>
          <button type="button" className="button" disabled={busy} onClick={() => file.current?.click()}>
            Escolher um arquivo de áudio
          </button>
          <input
            ref={file}
            type="file"
            accept="audio/*"
            hidden
            data-testid="audio-file"
            onChange={(e) => void choose(e.target.files?.[0])}
          />
        </div>
      )}
    </Dialog>
  );
}

// Markup and guillemets out of a search snippet.
const plainSnippet = (s: string) => s.replaceAll('\u0002', '').replaceAll('\u0003', '').replace(/[«»*]/g, '');

export function BookDialog(props: { onInsert: (block: string) => void; onClose: () => void }) {
  const [query, setQuery] = useState('');
  const [chooseError, setError] = useState<string | null>(null);
  const [open, setOpen] = useState<{ hit: BookHit; section: Section } | null>(null);
  const [chosen, setChosen] = useState<number[]>([]);

  const q = query.trim();
  const search = useAsync(
    [...q].length < 2
      ? null
      : async (signal) => {
          await pause(250, signal);
          return (await call('searchEbooks', q)).hits.slice(0, 30);
        },
    [q],
  );
  const hits = search.value ?? null;
  const error = search.status === 'error' ? 'Não foi possível buscar nos livros.' : chooseError;

  const choose = async (hit: BookHit) => {
    setError(null);
    try {
      const r = await call('getEbookSection', hit.ebook, hit.seq);
      if (!r.ok) return setError(r.message);
      const fragment = plainSnippet(hit.snippet)
        .split('…')
        .map((f) => f.trim())
        .find((f) => f.length > 8);
      const first = fragment ? r.section.blocks.findIndex((b) => b.k !== 'h' && plainSnippet(b.t).includes(fragment)) : -1;
      setChosen(first >= 0 ? [first] : []);
      setOpen({ hit, section: r.section });
    } catch (e) {
      setError(errorText(e, 'Não foi possível abrir o livro.'));
    }
  };

  const insert = () => {
    if (!open) return;
    const { hit, section } = open;
    const paragraphs = [...chosen].sort((a, b) => a - b).map((i) => section.blocks[i].t);
    props.onInsert(
      bookQuotation(paragraphs, {
        author: hit.author,
        bookTitle: section.ebookTitle,
        sectionTitle: section.title,
        bookId: section.ebook,
        seq: section.seq,
      }),
    );
  };

  const cancel = (
    <button type="button" className="button ghost" onClick={props.onClose}>
      Cancelar
    </button>
  );
  if (open)
    return (
      <Dialog
        title={open.section.title}
        text="Clique nos parágrafos que quer citar."
        error={error}
        onClose={props.onClose}
        actions={
          <>
            <button type="button" className="button ghost" onClick={() => setOpen(null)}>
              Voltar à busca
            </button>
            {cancel}
            <button type="button" className="button primary" disabled={chosen.length === 0} onClick={insert}>
              Inserir
            </button>
          </>
        }
      >
        <div className="book-blocks">
          {open.section.blocks.map((b, i) =>
            b.k === 'h' ? (
              <h3 key={i}>{b.t}</h3>
            ) : (
              <button
                key={i}
                type="button"
                className={`book-block${b.k === 'q' ? ' quotation' : ''}`}
                aria-pressed={chosen.includes(i)}
                onClick={() => setChosen((c) => (c.includes(i) ? c.filter((x) => x !== i) : [...c, i]))}
              >
                {b.t}
              </button>
            ),
          )}
        </div>
      </Dialog>
    );
  const searching = [...q].length >= 2;
  return (
    <Dialog
      title="Citar um livro"
      text="Busque uma palavra ou frase no texto dos livros instalados."
      error={error}
      onClose={props.onClose}
      actions={cancel}
    >
      <input
        className="editor-dialog-field"
        aria-label="Buscar nos livros"
        placeholder="Palavra ou frase nos livros"
        value={query}
        autoFocus
        onChange={(e) => {
          // A new search replaces what the last choice said.
          setQuery(e.target.value);
          setError(null);
        }}
      />
      {searching && hits && hits.length === 0 && <p className="note-muted">Nada encontrado.</p>}
      {searching && hits && hits.length > 0 && (
        <ul className="book-hits">
          {hits.map((h) => (
            <li key={`${h.ebook}/${h.seq}`}>
              <button type="button" onClick={() => void choose(h)}>
                <strong>
                  {h.ebookTitle} · {h.title}
                </strong>
                <span>{h.snippet ? plainSnippet(h.snippet) : h.author}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
