// "Áudio": narration of the passage arrives with the listen player; until then the tab says so.
export function AudioTab({ title }: { title: string }) {
  return (
    <div className="create-panel">
      <p className="create-caption">Narração · {title}</p>
      <p className="create-empty">
        Em breve você poderá ouvir {title} lido em voz alta: com a voz do seu computador, que funciona sem internet, pausando, voltando
        versículo a versículo e ajustando a velocidade.
      </p>
    </div>
  );
}
