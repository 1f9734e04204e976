// The account's photo, fetched once per change of the photo, or the user's initials.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import type { CloudUser } from '../bridge/types/account';
import { initials } from './account';

// Photos fetched once per change of the photo, forgotten on sign-out.
const avatarCache = new Map<string, string>();
export function forgetAvatars() {
  avatarCache.clear();
}

export function Avatar({ user, server, size = 40 }: { user: CloudUser; server: string; size?: number }) {
  const key = `${server}|${user.id}|${user.avatarUpdatedAt ?? ''}`;
  const [fetched, setFetched] = useState<{ key: string; url: string } | null>(null);
  const hasPhoto = user.avatarUpdatedAt != null;
  useEffect(() => {
    if (!hasPhoto || avatarCache.has(key)) return;
    let live = true;
    call('cloud.avatar')
      .then((a) => {
        if (!a) return;
        const url = `data:image/jpeg;base64,${a.data}`;
        avatarCache.set(key, url);
        if (live) setFetched({ key, url });
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [key, hasPhoto]);
  const src = hasPhoto ? (avatarCache.get(key) ?? (fetched?.key === key ? fetched.url : null)) : null;
  return (
    <span className="avatar" style={{ width: size, height: size }} aria-hidden="true">
      {src ? <img src={src} alt="" width={size} height={size} /> : initials(user)}
    </span>
  );
}
