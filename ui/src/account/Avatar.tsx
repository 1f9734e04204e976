// The account's photo, fetched once per change of the photo, or the user's initials.
import { call } from '../bridge/methods';
import type { CloudUser } from '../bridge/types/account';
import { useAsync } from '../common/useAsync';
import { initials } from './account';

// Photos fetched once per change of the photo, forgotten on sign-out.
const avatarCache = new Map<string, string>();
export function forgetAvatars() {
  avatarCache.clear();
}

export function Avatar({ user, server, size = 40 }: { user: CloudUser; server: string; size?: number }) {
  const key = `${server}|${user.id}|${user.avatarUpdatedAt ?? ''}`;
  const hasPhoto = user.avatarUpdatedAt != null;
  const fetched = useAsync(
    hasPhoto && !avatarCache.has(key)
      ? () =>
          call('cloud.avatar').then((a) => {
            if (!a) return null;
            const url = `data:image/jpeg;base64,${a.data}`;
            avatarCache.set(key, url);
            return url;
          })
      : null,
    [key],
  );
  const src = hasPhoto ? (avatarCache.get(key) ?? (fetched.status === 'ok' ? fetched.value : null)) : null;
  return (
    <span className="avatar" style={{ width: size, height: size }} aria-hidden="true">
      {src ? <img src={src} alt="" width={size} height={size} /> : initials(user)}
    </span>
  );
}
