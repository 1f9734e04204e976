// Small line icons drawn in the current text colour.

const paths = {
  home: 'M3 11.5 12 4l9 7.5M5.5 9.5V20h13V9.5',
  read: 'M4 5.5c3-1 6-1 8 1 2-2 5-2 8-1V19c-3-1-6-1-8 1-2-2-5-2-8-1zM12 6.5V20',
  notes: 'M6 3.5h9l3.5 3.5V20.5H6zM15 3.5V7h3.5M9 11h6M9 14.5h6',
  study: 'M3 8.5 12 4l9 4.5-9 4.5zM7 10.5v5c3 2 7 2 10 0v-5',
  library: 'M5 4v16M9.5 4v16M14 5l4 15M3.5 20h17',
  search: 'M10.5 4.5a6 6 0 1 1 0 12 6 6 0 0 1 0-12zM15 15l5 5',
  logo: 'M7 3.5h10v17H7zM12 7v8M9 10h6',
} as const;

export type IconName = keyof typeof paths;

export function Icon({ name }: { name: IconName }) {
  return (
    <svg className="icon" viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">
      <path d={paths[name]} fill="none" stroke="currentColor" strokeWidth="1.7" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

// The logo with the product name and caption.
export function Brand({ className, size }: { className: string; size: number }) {
  return (
    <div className={className}>
      <img src="/logo.svg" alt="" width={size} height={size} />
      <div>
        <div className="brand-name">Kalamo</div>
        <div className="brand-caption">Estudo bíblico</div>
      </div>
    </div>
  );
}
