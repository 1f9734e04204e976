import { useState } from 'react';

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
  const [title, text] = STEPS[step]!;
  const last = step === STEPS.length - 1;
  return (
    <div className="modal-backdrop">
      <div className="onboarding" role="dialog" aria-modal="true" aria-labelledby="onboarding-title">
        <p className="onboarding-step">
          Passo {step + 1} de {STEPS.length}
        </p>
        <h2 id="onboarding-title">{title}</h2>
        <p>{text}</p>
        <div className="dots" aria-hidden="true">
          {STEPS.map((_, i) => (
            <span key={i} className={i === step ? 'dot on' : 'dot'} />
          ))}
        </div>
        <div className="onboarding-actions">
          <button type="button" className="button ghost" onClick={onFinish}>
            Pular
          </button>
          <button type="button" className="button primary" onClick={() => (last ? onFinish() : setStep(step + 1))}>
            {last ? 'Começar a estudar' : 'Próximo'}
          </button>
        </div>
      </div>
    </div>
  );
}
