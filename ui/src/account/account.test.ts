import { describe, expect, it } from 'vitest';

import { initials, isPhone, sentPrefix } from './account';

describe('account display', () => {
  it.each([
    ['Ana Paula Souza', 'ana@x.com', 'AP'],
    ['  élida ', 'e@x.com', 'É'],
    [null, 'bia@x.com', 'B'],
    ['   ', 'caio@x.com', 'C'],
  ])('initials of %s / %s', (name, email, expected) => {
    expect(initials({ name, email })).toBe(expected);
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
