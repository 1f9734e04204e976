// What a search that opened nothing says: that it found nothing, or that it failed and can be
// tried again. The typed text is cut to a few lines inside the box, however long it is.
export function SearchNotice(props: { query: string; failed: boolean; onRetry: () => void }) {
  return (
    <div className="search-status" role={props.failed ? 'alert' : 'status'}>
      <p className="clamp">{props.failed ? `Não foi possível buscar “${props.query}”.` : `Nada encontrado para “${props.query}”.`}</p>
      {props.failed && (
        <button type="button" className="button" onMouseDown={(e) => e.preventDefault()} onClick={props.onRetry}>
          Tentar de novo
        </button>
      )}
    </div>
  );
}
