export interface ReminderSettings {
  enabled: boolean;
  // HH:MM
  time: string;
}

export interface ReminderContent {
  title: string;
  body: string;
}
