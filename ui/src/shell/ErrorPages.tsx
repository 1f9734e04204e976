import { Component, type ErrorInfo, type ReactNode } from 'react';

export function NotFoundPage({ onHome }: { onHome: () => void }) {
  return (
    <section className="status-page">
      <p className="status-code">Erro 404</p>
      <h1>Página não encontrada</h1>
      <p>A página que você procura não existe ou foi movida.</p>
      <button type="button" className="button primary" onClick={onHome}>
        Voltar ao início
      </button>
    </section>
  );
}

export function ErrorPage(props: { onRetry: () => void; onHome: () => void }) {
  return (
    <section className="status-page" role="alert">
      <h1>Não foi possível carregar esta página</h1>
      <p>Algo deu errado do nosso lado. Tente recarregar ou volte ao início.</p>
      <div className="status-actions">
        <button type="button" className="button primary" onClick={props.onRetry}>
          Tentar novamente
        </button>
        <button type="button" className="button" onClick={props.onHome}>
          Voltar ao início
        </button>
      </div>
    </section>
  );
}

// Any failure while drawing a page shows the error page; the error goes to the diagnostic log.
export class PageErrorBoundary extends Component<
  { children: ReactNode; onRetry: () => void; onHome: () => void; resetKey: string },
  { failed: boolean; key: string }
> {
  override state = { failed: false, key: this.props.resetKey };

  static getDerivedStateFromProps(props: { resetKey: string }, state: { failed: boolean; key: string }) {
    return props.resetKey !== state.key ? { failed: false, key: props.resetKey } : null;
  }

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Kalamo: falha ao montar a página', error, info.componentStack);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <ErrorPage
        onHome={this.props.onHome}
        onRetry={() => {
          this.setState({ failed: false });
          this.props.onRetry();
        }}
      />
    );
  }
}
