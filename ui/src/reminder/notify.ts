// Desktop notifications for the daily reminder: the desktop program's notification service
// through the bridge, the browser's own notifications in browser mode.
import { qtAvailable } from '../bridge/qtTransport';
import { call } from '../bridge/methods';

type Permission = 'granted' | 'denied' | 'default';

function browserPermission(): Permission {
  return typeof Notification === 'undefined' ? 'denied' : Notification.permission;
}

async function notificationPermission(): Promise<Permission> {
  if (qtAvailable()) return (await call('notifications.permission')) === 'granted' ? 'granted' : 'denied';
  return browserPermission();
}

async function requestNotificationPermission(): Promise<Permission> {
  if (qtAvailable()) return (await call('notifications.request')) === 'granted' ? 'granted' : 'denied';
  if (typeof Notification === 'undefined') return 'denied';
  return Notification.requestPermission();
}

export async function showNotification(title: string, body: string): Promise<void> {
  if (qtAvailable()) {
    await call('notifications.show', title, body);
    return;
  }
  new Notification(title, { body });
}

// Asks only when the answer is not known yet. Throws when the request itself fails.
export async function ensureNotifications(): Promise<boolean> {
  const now = await notificationPermission();
  if (now === 'granted') return true;
  if (now === 'denied' && !qtAvailable()) return false;
  return (await requestNotificationPermission()) === 'granted';
}
