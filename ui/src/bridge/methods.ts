// Every method the page calls on the core, with its arguments and its result. The page calls
// them through `call`, never by a loose name; a new method is added to this table first.
import type { LinkMeaning, ParsedReference, SnippetSegment } from './types/text';
import type { AttachmentRecord, StoredBlob } from './types/attachments';
import type { Deck, DeckOptions } from './types/deck';
import type {
  NarrationItem,
  NarrationPlan,
  Settings as NarrationSettings,
  VoiceChoice,
  RateTable,
  NarrationRequest,
  SystemVoice,
  Utterance,
} from './types/narration';
import type { VoiceboxStatus, ClonedVoice, CloneVoiceRequest, ServerVoiceListsAnswer, ServerVoiceStatusAnswer } from './types/voices';
import type { AskResult, SearchResult } from './types/search';
import type {
  AdminUser,
  CloudSession,
  CloudStatus,
  CloudUser,
  DeviceRecord,
  MergeReport,
  SignInRequest,
  SyncReport,
} from './types/account';
import type { AccountPacks, CatalogueEntry, InstalledPack, SwordResult, SwordScan } from './types/packs';
import type { MarkdownExport, MarkdownImport, MarkdownZipExport, NotesFolderState } from './types/markdown';
import type {
  LanguageGroup,
  MarkColor,
  MarkedSegment,
  MarkStyle,
  PassageFailure,
  PassageRequest,
  PassageResult,
  PassageView,
  ReferenceText,
  TextMark,
  VersesRequest,
  VersionDescriptor,
} from './types/reader';
import type { Note, NoteGraph, NoteInput, NoteLinkItem, NoteList, NotesQuery, NoteRevision, SyncData, TopicResult } from './types/notes';
import type { BookHit, BookInfo, Section, SectionEntry } from './types/books';
import type { ChapterCommentary, CommentaryHit, CommentaryInfo, VerseCommentary } from './types/commentary';
import type { HomeDay, HomeFailure } from './types/home';
import type { Failure, Hymn, HymnalInfo, HymnHit, HymnSummary } from './types/hymnal';
import type { PlanDay, PlanOverview } from './types/plans';
import type { ReminderContent, ReminderSettings } from './types/reminder';
import type { UpdateInfo, UpdaterState } from './types/updates';
import type { InkStroke } from './types/annotation';
import type { CrossReferences, OriginalText, VerseVersions, WordStudy } from './types/versetools';
import type { VerseSearchRequest, VerseSearchResult } from './types/search';
import { BridgeError, invoke } from './bridge';
import type { WireReply } from './transport';

type Prefs = Record<string, string | null>;
type VerseAt = { book: number; chapter: number; verse: number };

export interface Methods {
  getPassage: { args: [PassageRequest]; result: PassageResult };
  passageReference: { args: [VersesRequest]; result: ReferenceText };
  passageReferences: { args: [VersesRequest[]]; result: ReferenceText[] };
  selectionText: {
    args: [VersesRequest & { version: string }];
    result: { ok: true; reference: string; version: string; text: string } | PassageFailure;
  };
  saveLastRead: { args: [ref: string, version: string | null]; result: null };
  setMark: { args: [at: VerseAt, style: MarkStyle, color: MarkColor]; result: unknown };
  clearMark: { args: [at: VerseAt, style: MarkStyle]; result: unknown };
  searchBible: { args: [{ query: string; version: string | null }]; result: SearchResult };
  searchVerses: { args: [VerseSearchRequest]; result: VerseSearchResult };
  ask: { args: [question: string, version: string | null]; result: AskResult };
  createNote: { args: [NoteInput]; result: Note };
  updateNote: { args: [id: string, patch: { body: string }]; result: Note };
  deleteNote: { args: [id: string]; result: boolean };
  listNotes: { args: [limit: number | null, query?: NotesQuery]; result: NoteList };
  getNoteRevisions: { args: [noteId: string]; result: NoteRevision[] };
  exportSync: { args: []; result: SyncData };
  exportSyncReport: { args: []; result: { file: SyncData; summary: string } };
  getBacklinks: { args: [VerseAt]; result: NoteLinkItem[] };
  getTopic: { args: [topic: string]; result: TopicResult };
  getNoteGraph: { args: []; result: NoteGraph };
  getAttachments: { args: []; result: AttachmentRecord[] };
  attachFile: {
    args: [file: { name: string; mime: string; defaultMime?: string; data: string; durationMs?: number | null }];
    result: AttachmentRecord;
  };
  'attachments.getBlob': { args: [id: string]; result: StoredBlob | null };
  getPrefs: { args: [keys: string[]]; result: Prefs };
  migratePrefs: { args: [local: Prefs]; result: Prefs };
  savePrefQuietly: { args: [key: string, value: string | null]; result: null };
  'text.groupByLanguage': { args: [VersionDescriptor[]]; result: LanguageGroup[] };
  'text.segmentByMarks': { args: [{ text: string; marks: TextMark[] }[]]; result: MarkedSegment[][] };
  'text.splitSnippets': { args: [snippets: string[]]; result: SnippetSegment[][] };
  'text.parseLinkTargets': { args: [insides: string[]]; result: (LinkMeaning | null)[] };
  'text.parsePassages': { args: [text: string]; result: ParsedReference[] };
  getHome: { args: [{ date: string; lang: string }]; result: HomeDay | HomeFailure };
  markStorySeen: { args: [date: string, id: string]; result: null };
  setPref: { args: [key: string, value: string | null]; result: null };
  'plans.overview': { args: [today: string]; result: PlanOverview };
  'plans.day': { args: [id: string, day: number, today: string]; result: PlanDay };
  startPlan: { args: [id: string, today: string]; result: null };
  stopPlan: { args: [id: string]; result: null };
  catchUpPlan: { args: [id: string, today: string]; result: null };
  setPlanDay: { args: [id: string, day: number, read: boolean, today: string]; result: null };
  getHymnals: { args: []; result: { ok: true; hymnals: HymnalInfo[] } };
  getHymnalIndex: { args: [id: string]; result: { ok: true; hymnal: HymnalInfo; hymns: HymnSummary[] } | Failure };
  getHymn: { args: [id: string, seq: number]; result: { ok: true; hymn: Hymn } | Failure };
  searchHymns: { args: [query: string, id: string]; result: { ok: true; hits: HymnHit[] } };
  getEbooks: { args: []; result: { ok: true; ebooks: BookInfo[] } };
  getEbookIndex: { args: [id: string]; result: { ok: true; ebook: BookInfo; sections: SectionEntry[] } | Failure };
  getEbookSection: { args: [id: string, seq: number]; result: { ok: true; section: Section } | Failure };
  searchEbooks: { args: [query: string, id?: string]; result: { ok: true; hits: BookHit[] } };
  listCommentaries: { args: []; result: { ok: true; commentaries: CommentaryInfo[] } };
  getCommentary: { args: [at: { book: number; chapter: number; verse: number }, id?: string]; result: VerseCommentary };
  getChapterCommentary: { args: [at: { book: number; chapter: number }, id?: string]; result: ChapterCommentary };
  searchCommentary: { args: [query: string, id?: string]; result: { ok: true; query: string; hits: CommentaryHit[] } };
  'text.normalize': { args: [texts: string[]]; result: string[] };
  'text.verseThemes': { args: []; result: string[] };
  'text.languageNames': { args: [codes: string[]]; result: string[] };
  'device.set': { args: [key: string, value: string]; result: null };
  importSync: { args: [file: string]; result: MergeReport };
  'text.summarizeMerge': { args: [report: MergeReport]; result: string };
  'cloud.status': { args: []; result: CloudStatus };
  'cloud.session': { args: []; result: CloudSession | null };
  'cloud.signIn': { args: [SignInRequest]; result: CloudStatus };
  'cloud.syncNow': { args: []; result: SyncReport };
  'cloud.signOut': { args: []; result: null };
  'cloud.me': { args: []; result: { user: CloudUser } };
  'cloud.updateName': { args: [name: string | null]; result: CloudUser };
  'cloud.uploadAvatar': { args: [base64: string]; result: CloudUser };
  'cloud.removeAvatar': { args: []; result: CloudUser };
  'cloud.avatar': { args: []; result: { data: string } | null };
  'cloud.changePassword': { args: [current: string, next: string]; result: null };
  'cloud.deleteAccount': { args: [password: string]; result: null };
  'cloud.devices': { args: []; result: DeviceRecord[] };
  'cloud.removeDevice': { args: [id: string]; result: null };
  'cloud.renameDevice': { args: [id: string, name: string]; result: DeviceRecord };
  'cloud.adminUsers': { args: []; result: AdminUser[] };
  'cloud.adminRevoke': { args: [id: string]; result: null };
  'cloud.server': { args: []; result: { address: string; field: string | null; build: string } };
  'cloud.setServer': { args: [address: string | null]; result: string };
  'cloud.visibility': { args: [visible: boolean]; result: null };
  'cloud.packList': { args: []; result: CatalogueEntry[] };
  'cloud.voices': { args: [lang: string | null]; result: ServerVoiceListsAnswer };
  'cloud.voiceStatus': { args: []; result: ServerVoiceStatusAnswer };
  'cloud.voiceProfiles': { args: []; result: ClonedVoice[] };
  'cloud.cloneVoice': { args: [CloneVoiceRequest]; result: ClonedVoice };
  'cloud.deleteVoiceProfile': { args: [id: string]; result: null };
  // The audio as base64 with its type.
  'cloud.synthesize': {
    args: [{ text: string; profileId?: string; language: string; speed?: number }];
    result: { mime: string; data: string };
  };
  'voicebox.status': { args: []; result: VoiceboxStatus };
  'voicebox.speak': { args: [text: string, options: { profile?: string }]; result: null };
  'files.syncFileState': { args: []; result: { available: boolean; name: string | null } };
  'files.syncWithFile': { args: []; result: string };
  'files.chooseSyncFile': { args: []; result: string | null };
  'files.notesFolderState': { args: []; result: NotesFolderState };
  'files.chooseNotesFolder': { args: [purpose: 'export' | 'import']; result: string | null };
  'files.exportNotesToFolder': { args: []; result: MarkdownExport };
  'files.importNotesFromFolder': { args: []; result: MarkdownImport };
  'notes.exportMarkdownZip': { args: []; result: MarkdownZipExport };
  'notes.importMarkdownZip': { args: [zipBase64: string]; result: MarkdownImport };
  'packs.installed': { args: []; result: InstalledPack[] };
  'packs.download': { args: [entry: CatalogueEntry, serverBase: string]; result: null };
  'packs.remove': { args: [id: string]; result: null };
  'packs.forAccount': { args: []; result: AccountPacks };
  // The modules of a SWORD library folder (null: ~/.sword and /usr/share/sword).
  'packs.scanSword': { args: [folder: string | null]; result: SwordScan };
  // Imports the named modules one after another; kalamo:sword-progress reports each.
  'packs.importSword': { args: [folder: string | null, names: string[]]; result: { results: SwordResult[] } };
  // Desktop only: the system's folder chooser; the full path, or null when cancelled.
  'files.chooseSwordFolder': { args: [start: string | null]; result: string | null };
  'device.remove': { args: [key: string]; result: null };
  generateSummary: { args: [passage: string, format: string]; result: string };
  'create.buildDeck': { args: [passage: PassageView, options: DeckOptions]; result: Deck };
  'create.deckFileName': { args: [title: string]; result: string };
  'create.cardFileName': { args: [reference: string, versionLabel: string | null]; result: string };
  'create.cardVersion': { args: [versions: { id: string; text: string }[], text: string, preferred: string | null]; result: number | null };
  // What a server voice or Voicebox reads: the verses (or items) joined, at most 4000 characters.
  'narration.text': { args: [request: { items: NarrationItem[] } | { passage: PassageView; version?: string }]; result: string };
  // The chunks with their steps and the source id of a passage or devotional reading.
  'narration.plan': { args: [request: NarrationRequest]; result: NarrationPlan };
  'narration.voice': {
    args: [request: { language: string; voices: SystemVoice[]; stored: Record<string, string> }];
    result: VoiceChoice;
  };
  'narration.rates': { args: [request: { kind: string; language: string; stored: unknown }]; result: RateTable };
  'narration.settings': { args: [stored: unknown]; result: NarrationSettings };
  'narration.engineRate': { args: [rate: number]; result: number };
  'narration.sleep': { args: [minutes: number | null, now: number]; result: number | null };
  'narration.sleepLeft': { args: [deadline: number, now: number]; result: string };
  'narration.continueValid': { args: [mark: { armedAt: number; sleepEndsAt: number | null }, now: number]; result: boolean };
  // Desktop only: the system's speech engine; start, end and error arrive as kalamo:speech.
  'speech.voices': { args: []; result: { supported: boolean; voices: SystemVoice[] } };
  'speech.speak': { args: [utterance: Utterance]; result: number };
  'speech.cancel': { args: []; result: null };
  // Desktop only: the bytes as base64; the answer is the full path written.
  'files.save': { args: [name: string, base64: string]; result: string };
  'files.openFolder': { args: []; result: null };
  getVerseVersions: { args: [VerseAt]; result: VerseVersions };
  // Many at once, in order.
  getManyVerseVersions: { args: [VerseAt[]]; result: VerseVersions[] };
  getCrossReferences: { args: [at: VerseAt, version: string]; result: CrossReferences };
  getOriginalText: { args: [{ book: number; chapter: number; verseStart: number | null; verseEnd: number | null }]; result: OriginalText };
  getWordStudy: {
    args: [{ strong: string; book?: number; chapter?: number; verse?: number; position?: number; version: string | null; limit: number }];
    result: WordStudy;
  };
  setTextMark: { args: [Omit<TextMark, 'id'> & { id?: string }]; result: TextMark };
  clearTextMarks: {
    args: [{ book: number; chapter: number; verse: number; translationId: string; start: number; end: number; style: MarkStyle }];
    result: unknown;
  };
  setInk: { args: [InkStroke]; result: InkStroke };
  deleteInk: { args: [id: string]; result: unknown };
  'updater.state': { args: []; result: UpdaterState };
  'updater.check': { args: []; result: UpdateInfo | null };
  'updater.autoCheck': { args: []; result: UpdateInfo | null };
  'updater.snooze': { args: [version: string]; result: null };
  'updater.install': { args: []; result: null };
  'reminder.settings': { args: []; result: ReminderSettings };
  'reminder.save': { args: [settings: Partial<ReminderSettings>]; result: ReminderSettings };
  reminderContent: { args: [today: string]; result: ReminderContent | null };
  // Desktop only.
  'notifications.permission': { args: []; result: string };
  'notifications.request': { args: []; result: string };
  'notifications.show': { args: [title: string, body: string]; result: null };
  // Several calls in one round trip (callAll), answered together once the last has answered.
  batch: { args: [calls: [method: string, args: unknown[]][]]; result: WireReply[] };
}

export type MethodName = keyof Methods;

export function call<M extends MethodName>(method: M, ...args: Methods[M]['args']): Promise<Methods[M]['result']> {
  return invoke<Methods[M]['result']>(method, ...args);
}

// One call of a batch: the method and its arguments.
export type BatchCall = { [M in MethodName]: [M, ...Methods[M]['args']] }[MethodName];
export type Settled<T> = { ok: true; value: T } | { ok: false; error: BridgeError };
type SettledOf<C> = C extends [infer M extends MethodName, ...unknown[]] ? Settled<Methods[M]['result']> : never;

// The calls in one round trip to the core, each settled in its place: for what a page needs at
// once from several parts of the core. The answer waits for the slowest call, so a call that
// may talk to a server stays out.
export async function callAll<C extends BatchCall[]>(...calls: C): Promise<{ [K in keyof C]: SettledOf<C[K]> }> {
  const replies = await call(
    'batch',
    calls.map(([method, ...args]) => [method, args] as [string, unknown[]]),
  );
  return replies.map((r) =>
    r.ok ? { ok: true, value: r.value ?? null } : { ok: false, error: new BridgeError(r.error || 'Erro desconhecido.') },
  ) as { [K in keyof C]: SettledOf<C[K]> };
}
