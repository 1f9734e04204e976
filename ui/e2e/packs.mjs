// Builds the packs the browser suites read (the content Bibles and every default pack) into the
// build folder's caches, once, before the suites start side by side. Not a test.
import { contentPacks } from './harness.mjs';
import { defaultPacks } from './day_harness.mjs';

contentPacks();
defaultPacks();
