// The home screen: the search box and the ask panel.
import { Page } from '../common/Page';
import { AskPanel } from '../search/AskPanel';
import { SearchBox } from '../search/SearchBox';

export function HomePage(props: { onOpen: (ref: string) => void }) {
  return (
    <Page title="Início">
      <div className="home-search">
        <SearchBox version={null} onOpen={props.onOpen} />
      </div>
      <AskPanel version={null} onOpen={props.onOpen} />
    </Page>
  );
}
