// Plan progress as the core computes it for one local "today".

export interface PlanStatus {
  totalDays: number;
  doneCount: number;
  percent: number;
  // "0,8%" below 1 % once a day is read, else "{percent}%".
  percentLabel: string;
  todayDay: number;
  focusDay: number;
  focusDone: boolean;
  behindDays: number;
  state: 'finished' | 'behind' | 'on_track';
  streak: { current: number; best: number };
  endsOn: string;
}

export interface PlanDay {
  day: number;
  totalDays: number;
  readings: string[];
  compact: string[];
  date: string | null;
  fromToday: number | null;
  readOn: string | null;
}

export interface PlanEntry {
  id: string;
  name: string;
  description: string;
  totalDays: number;
  progress: null | { startedOn: string; reads: { day: number; readOn: string }[]; status: PlanStatus; focus: PlanDay };
}

export interface WeekCell {
  date: string;
  label: string;
  day: number;
  state: 'today' | 'future' | 'done' | 'missed';
  doneToday?: boolean;
}

export interface PlanOverview {
  plans: PlanEntry[];
  week: WeekCell[];
  streak: { current: number; best: number };
}
