// The device's local calendar as the day screens show it: today as YYYY-MM-DD, a date moved by
// whole days, and the Portuguese labels of a date. Plan arithmetic is the core's; these only
// name and step local days.

const WEEKDAYS = ['domingo', 'segunda-feira', 'terça-feira', 'quarta-feira', 'quinta-feira', 'sexta-feira', 'sábado'];
const MONTHS = [
  'janeiro',
  'fevereiro',
  'março',
  'abril',
  'maio',
  'junho',
  'julho',
  'agosto',
  'setembro',
  'outubro',
  'novembro',
  'dezembro',
];

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

// The local date of a moment as YYYY-MM-DD.
export function isoDate(d: Date): string {
  return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

export const localToday = (): string => isoDate(new Date());

// The parts of a YYYY-MM-DD text that names a real calendar day, or null.
function parts(date: string): [number, number, number] | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const t = new Date(Date.UTC(y, mo - 1, d));
  return t.getUTCFullYear() === y && t.getUTCMonth() === mo - 1 && t.getUTCDate() === d ? [y, mo, d] : null;
}

export const isRealDate = (date: string): boolean => parts(date) !== null;

// Whole days from 1970-01-01 on the calendar alone (no time zone can shift it).
export function dayNumber(date: string): number {
  const p = parts(date);
  if (!p) return NaN;
  return Date.UTC(p[0], p[1] - 1, p[2]) / 86_400_000;
}

export function addDays(date: string, n: number): string {
  const t = new Date((dayNumber(date) + n) * 86_400_000);
  return `${pad(t.getUTCFullYear(), 4)}-${pad(t.getUTCMonth() + 1)}-${pad(t.getUTCDate())}`;
}

// "quinta-feira, 25 de dezembro".
export function longDateLabel(date: string): string {
  const p = parts(date);
  if (!p) return date;
  const weekday = new Date(Date.UTC(p[0], p[1] - 1, p[2])).getUTCDay();
  return `${WEEKDAYS[weekday]}, ${p[2]} de ${MONTHS[p[1] - 1]}`;
}

// "25/12/2026".
export function shortDateLabel(date: string): string {
  const p = parts(date);
  return p ? `${pad(p[2])}/${pad(p[1])}/${pad(p[0], 4)}` : date;
}

// "Bom dia" before noon, "Boa tarde" before 18:00, then "Boa noite".
export function greeting(hour: number): string {
  return hour < 12 ? 'Bom dia' : hour < 18 ? 'Boa tarde' : 'Boa noite';
}

// Evening readings are preselected from 17:00 local time.
const EVENING_FROM_HOUR = 17;
export const preferredPeriod = (hour: number): 'morning' | 'evening' => (hour >= EVENING_FROM_HOUR ? 'evening' : 'morning');

// "1 dia seguido", "3 dias seguidos" and the like.
export function plural(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}
