import { describe, expect, it } from 'vitest';

import { dataChanges, initials, isPhone, sentPrefix } from './account';

const counts = (added = 0, updated = 0, deleted = 0) => ({ added, updated, deleted, kept: 0 });
const empty = {
  notes: counts(),
  marks: counts(),
  textMarks: counts(),
  prefs: counts(),
  plans: counts(),
  planDays: counts(),
  attachments: counts(),
  inks: counts(),
};

describe('account display', () => {
  it.each([
    ['Ana Paula Souza', 'ana@x.com', 'AP'],
    ['  élida ', 'e@x.com', 'É'],
    [null, 'bia@x.com', 'B'],
    ['   ', 'caio@x.com', 'C'],
  ])('initials of %s / %s', (name, email, expected) => {
    expect(initials({ name, email })).toBe(expected);
  });

  it('counts what makes the page reload', () => {
    expect(dataChanges({ ...empty, notes: counts(1, 1, 1), prefs: counts(0, 2), attachments: counts(5), planDays: counts(3) })).toEqual({
      prefs: 2,
      data: 4,
    });
  });

  it('says how many changes went', () => {
    expect(sentPrefix(0)).toBe('');
    expect(sentPrefix(1)).toBe('1 alteração enviada. ');
    expect(sentPrefix(3)).toBe('3 alterações enviadas. ');
  });

  it('tells phones from computers', () => {
    expect(isPhone('Celular da Ana')).toBe(true);
    expect(isPhone('Kalamo para Linux')).toBe(false);
    expect(isPhone(null)).toBe(false);
  });
});
