import { describe, expect, it } from 'vitest';

import { translationNote } from '../devotional/language';
import type { DevotionalReading } from '../bridge/types/home';
import { planHue, stateLabel } from './PlanBits';
import type { PlanStatus } from '../bridge/types/plans';

const status = (state: PlanStatus['state'], behindDays = 0) => ({ state, behindDays }) as PlanStatus;

describe('plan and devotional labels', () => {
  it.each([
    [status('finished'), 'Concluído'],
    [status('behind', 1), '1 dia em atraso'],
    [status('behind', 2), '2 dias em atraso'],
    [status('on_track'), 'Em dia'],
  ])('%j reads %s', (s, label) => {
    expect(stateLabel(s)).toBe(label);
  });

  it.each([
    ['biblia-1-ano', 0],
    ['salmos-proverbios-30', 115],
    ['mcheyne', 38],
    ['a', 38],
  ])('plan %s is tinted %i degrees', (id, hue) => {
    expect(planHue(id)).toBe(hue);
  });

  const reading = (lang: string) => ({ lang }) as DevotionalReading;
  it.each([
    ['pt', 'pt', null],
    ['it', 'en', 'Este devocional ainda não tem tradução para Italiano; mostrando em Inglês.'],
    ['pt', 'de', 'Este devocional ainda não tem tradução para Português; mostrando em de.'],
  ])('asked %s, got %s: %j', (asked, got, note) => {
    expect(translationNote(asked, reading(got))).toBe(note);
  });
});
