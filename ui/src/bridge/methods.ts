// Every method the page calls on the core, with its arguments and its result. The page calls
// them through `call`, never by a loose name; a new method is added to this table first.
import type { ParsedReference } from '../shell/paletteItems';
import type { AttachmentRecord, StoredBlob } from '../editor/attachments';
import type { LinkMeaning } from '../editor/dialect';
import type { Deck, DeckOptions } from '../create/deck';
import type { NarrationChunk, NarrationItem } from '../create/narration';
import type { VoiceboxStatus } from '../create/voicebox';
import type { ClonedVoice, CloneVoiceRequest, ServerVoiceListsAnswer, ServerVoiceStatusAnswer } from '../listen/serverVoices';
import type { NarrationPlan, Settings as NarrationSettings, VoiceChoice } from '../listen/engine';
import type { RateTable, NarrationRequest } from '../listen/plan';
import type { SystemVoice, Utterance } from '../listen/speaker';
import type { AskResult } from '../search/ask';
import type {
  AdminUser,
  CloudSession,
  CloudStatus,
  CloudUser,
  DeviceRecord,
  MergeReport,
  SignInRequest,
  SyncReport,
} from '../account/types';
import type { CatalogueEntry, InstalledPack } from '../packs/types';
import type { AccountPacks } from './types/packs';
import type {
  LanguageGroup,
  MarkColor,
  MarkedSegment,
  MarkStyle,
  PassageFailure,
  PassageResult,
  PassageView,
  TextMark,
  VersionDescriptor,
} from '../reader/types';
import type { Note, NoteGraph, NoteInput, NoteLinkItem, NoteList, SyncData, TopicResult } from '../notes/types';
import type { BookHit, BookInfo, Section, SectionEntry } from '../books/types';
import type { HomeDay, HomeFailure } from '../home/types';
import type { Failure, Hymn, HymnalInfo, HymnHit, HymnSummary } from '../hymnal/types';
import type { PlanDay, PlanOverview } from '../plans/types';
import type { ReminderContent, ReminderSettings } from '../reminder/types';
import type { UpdateInfo, UpdaterState } from '../updates/types';
import type { InkStroke } from '../annotation/ink';
import type { CrossReferences, OriginalText, VerseVersions, WordStudy } from '../versetools/types';
import { invoke } from './bridge';

export interface PassageRequest {
  ref: string | undefined;
  version: string | null;
  parallel: string[];
}

// A chapter or the selected verses of one chapter.
export interface VersesRequest {
  book: number;
  chapter: number;
  verses?: number[];
}

// The stored form ("Romanos 8:1-2, 4") and the display form ("Romanos 8:1–2, 4").
export interface ReferenceText {
  ref: string;
  title: string;
}

export interface SearchHit {
  title: string;
  ref: string;
  snippet: string;
}

export interface SearchResult {
  reference: ReferenceText | null;
  verses: (SearchHit & { translationId: string })[];
  notes: (SearchHit & { id: string })[];
}

// A snippet cut into plain and highlighted stretches.
export type SnippetSegment = { text: string; hit: boolean };

type Prefs = Record<string, string | null>;
type VerseAt = { book: number; chapter: number; verse: number };

export interface Methods {
  getPassage: { args: [PassageRequest]; result: PassageResult };
  passageReference: { args: [VersesRequest]; result: ReferenceText };
  passageReferences: { args: [VersesRequest[]]; result: ReferenceText[] };
  selectionText: {
    args: [VersesRequest & { version: string }];
    result: { ok: true; reference: string; text: string } | PassageFailure;
  };
  saveLastRead: { args: [ref: string, version: string | null]; result: null };
  setMark: { args: [at: VerseAt, style: MarkStyle, color: MarkColor]; result: unknown };
  clearMark: { args: [at: VerseAt, style: MarkStyle]; result: unknown };
  searchBible: { args: [{ query: string; version: string | null }]; result: SearchResult };
  ask: { args: [question: string, version: string | null]; result: AskResult };
  createNote: { args: [NoteInput]; result: Note };
  updateNote: { args: [id: string, patch: { body: string }]; result: Note };
  deleteNote: { args: [id: string]; result: boolean };
  listNotes: { args: [limit: number | null]; result: NoteList };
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
  'text.parseReference': { args: [text: string]; result: ParsedReference | null };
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
  'packs.installed': { args: []; result: InstalledPack[] };
  'packs.download': { args: [entry: CatalogueEntry, serverBase: string]; result: null };
  'packs.remove': { args: [id: string]; result: null };
  'packs.forAccount': { args: []; result: AccountPacks };
  'device.remove': { args: [key: string]; result: null };
  generateSummary: { args: [passage: string, format: string]; result: string };
  'create.buildDeck': { args: [passage: PassageView, options: DeckOptions]; result: Deck };
  'create.deckFileName': { args: [title: string]; result: string };
  'create.cardVersion': { args: [versions: { id: string; text: string }[], text: string, preferred: string | null]; result: number | null };
  'narration.chunks': {
    // The items, or the reader's passage record (its title and the main version's verses).
    args: [request: { items: NarrationItem[] } | { passage: PassageView }];
    result: NarrationChunk[];
  };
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
}

export type MethodName = keyof Methods;

export function call<M extends MethodName>(method: M, ...args: Methods[M]['args']): Promise<Methods[M]['result']> {
  return invoke<Methods[M]['result']>(method, ...args);
}
