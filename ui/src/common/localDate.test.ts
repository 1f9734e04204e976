import { describe, expect, it } from 'vitest';

import { addDays, dayNumber, greeting, isoDate, isRealDate, longDateLabel, preferredPeriod, shortDateLabel } from './localDate';

describe('local calendar', () => {
  it.each([
    ['2026-12-31', 1, '2027-01-01'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2027-02-28', 1, '2027-03-01'],
    ['2026-03-01', -1, '2026-02-28'],
    ['2026-03-08', 0, '2026-03-08'],
  ])('%s moved by %i day is %s', (date, n, moved) => {
    expect(addDays(date, n)).toBe(moved);
  });

  it.each([
    ['2026-02-29', false],
    ['2028-02-29', true],
    ['2026-13-01', false],
    ['26-01-01', false],
    ['2026-1-01', false],
  ])('%s is a real date: %s', (date, real) => {
    expect(isRealDate(date)).toBe(real);
  });

  it('counts days from 1970-01-01 on the calendar alone', () => {
    expect(dayNumber('1970-01-01')).toBe(0);
    expect(dayNumber('2026-03-09') - dayNumber('2026-03-08')).toBe(1);
  });

  it('takes the date in the local time zone, not in UTC', () => {
    // 23:59 on 10 March in São Paulo is already 11 March in UTC.
    const late = new Date(2026, 2, 10, 23, 59);
    expect(isoDate(late)).toBe('2026-03-10');
  });

  it.each([
    ['2026-12-25', 'sexta-feira, 25 de dezembro', '25/12/2026'],
    ['2026-03-01', 'domingo, 1 de março', '01/03/2026'],
    ['2027-01-04', 'segunda-feira, 4 de janeiro', '04/01/2027'],
  ])('%s is shown as %s and %s', (date, long, short) => {
    expect(longDateLabel(date)).toBe(long);
    expect(shortDateLabel(date)).toBe(short);
  });

  it.each([
    [0, 'Bom dia', 'morning'],
    [11, 'Bom dia', 'morning'],
    [12, 'Boa tarde', 'morning'],
    [16, 'Boa tarde', 'morning'],
    [17, 'Boa tarde', 'evening'],
    [18, 'Boa noite', 'evening'],
    [23, 'Boa noite', 'evening'],
  ])('at %i h: %s, %s reading first', (hour, hello, period) => {
    expect(greeting(hour)).toBe(hello);
    expect(preferredPeriod(hour)).toBe(period);
  });
});
