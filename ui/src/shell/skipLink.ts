// "Pular para o texto": the first stop of the keyboard, past the navigation and the library,
// to the passage's first verse on the reader or to the page's content elsewhere.
import type { MouseEvent } from 'react';

export function focusText(e: MouseEvent<HTMLAnchorElement>) {
  e.preventDefault();
  const target =
    document.querySelector<HTMLElement>('.desk .turn-frame > :not(.page-leaf) button.verse-num') ??
    document.querySelector<HTMLElement>('main h1') ??
    document.querySelector<HTMLElement>('main');
  if (!target) return;
  if (target.tabIndex < 0 && !target.hasAttribute('tabindex')) target.setAttribute('tabindex', '-1');
  target.focus();
}
