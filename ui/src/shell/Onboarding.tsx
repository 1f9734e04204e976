import * as Dialog from '@radix-ui/react-dialog';
import { useRef, useState } from 'react';

import { useReturnFocus } from '../common/returnFocus';

const STEPS: [string, string][] = [
  [
    'Ler',
    'Leia o capítulo em coluna de leitura, compare versões, veja o original e grife versículos. Em ajustes, escolha tema, tamanho da letra e entrelinha.',
  ],
  ['Notas', 'Registre conexões e mantenha suas anotações vinculadas a cada versículo.'],
  ['Devocional', 'Uma leitura por dia, com a passagem à mão para abrir no texto ou virar nota.'],
  ['Criar', 'Transforme o estudo em esboço, slides, imagem ou áudio, e peça resumos à IA.'],
  ['Biblioteca', 'Navegue pelos livros, troque de versão e baixe o que quiser para ler sem conexão.'],
];

export const ONBOARDING_KEY = 'kalamo.onboarding-done';

export function Onboarding({ onFinish }: { onFinish: () => void }) {
  const [step, setStep] = useState(0);
  const [title, text] = STEPS[step];
  const last = step === STEPS.length - 1;
  const returnFocus = useReturnFocus();
  const next = useRef<HTMLButtonElement>(null);
  // A modal: it takes the focus (on "Próximo", the way forward, not on "Pular") and keeps it;
  // Escape is "Pular"; closing gives the focus back.
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onFinish()}>
      <Dialog.Portal>
        <Dialog.Overlay className="modal-backdrop">
          <Dialog.Content
            className="onboarding"
            aria-describedby="onboarding-text"
            onPointerDownOutside={(e) => e.preventDefault()}
            onOpenAutoFocus={(e) => {
              e.preventDefault();
              next.current?.focus();
            }}
            onCloseAutoFocus={returnFocus}
          >
            <p className="onboarding-step">
              Passo {step + 1} de {STEPS.length}
            </p>
            <Dialog.Title>{title}</Dialog.Title>
            <p id="onboarding-text">{text}</p>
            <div className="dots" aria-hidden="true">
              {STEPS.map((_, i) => (
                <span key={i} className={i === step ? 'dot on' : 'dot'} />
              ))}
            </div>
            <div className="onboarding-actions">
              <button type="button" className="button ghost" onClick={onFinish}>
                Pular
              </button>
              <button ref={next} type="button" className="button primary" onClick={() => (last ? onFinish() : setStep(step + 1))}>
                {last ? 'Começar a estudar' : 'Próximo'}
              </button>
            </div>
          </Dialog.Content>
        </Dialog.Overlay>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
