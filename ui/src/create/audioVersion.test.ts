import { describe, expect, it } from 'vitest';

import type { VersionDescriptor } from '../bridge/types/reader';
import { audioVersion, startLanguage, versionsOf } from './audioVersion';

const v = (id: string, lang: string): VersionDescriptor => ({
  id,
  label: id.toUpperCase(),
  name: id,
  lang,
  langName: lang,
  direction: 'ltr',
});
const livre = v('livre', 'pt-BR');
const ara = v('ara', 'pt');
const kjv = v('kjv', 'en');
const web = v('web', 'en');
const asv = v('asv', 'en');
const tisch = v('tischendorf', 'grc');
const available = [livre, ara, kjv, web, asv, tisch];

describe('the audio version', () => {
  it('starts in the main version’s language when the voices speak it', () => {
    expect(startLanguage(livre)).toBe('pt');
    expect(startLanguage(kjv)).toBe('en');
    expect(startLanguage(tisch)).toBe('pt');
  });

  it('picks the choice, else the main version, else the preferred, else the first', () => {
    const cases: [string, VersionDescriptor, string | null, string][] = [
      ['pt', livre, null, 'livre'], // the main version speaks the language
      ['pt', livre, 'ara', 'ara'], // the user's choice
      ['pt', livre, 'kjv', 'livre'], // a choice of another language does not count
      ['en', livre, null, 'web'], // the first present of web, kjv, bsb, asv
      ['en', tisch, 'asv', 'asv'],
      ['it', livre, null, 'livre'], // nothing in Italian: the main version
    ];
    for (const [language, main, choice, id] of cases) expect(audioVersion(available, language, main, choice).id).toBe(id);
    expect(audioVersion([kjv, asv], 'en', livre, null).id).toBe('kjv');
    expect(audioVersion([asv], 'en', livre, null).id).toBe('asv');
  });

  it('offers the versions of a language by their primary subtag', () => {
    expect(versionsOf(available, 'pt').map((x) => x.id)).toEqual(['livre', 'ara']);
    expect(versionsOf(available, 'es')).toEqual([]);
  });
});
