// The page's visitors in Debian's chromium.
import { ENGINES } from './browser.mjs';
import { visitorSuite } from './visitors.mjs';

if (ENGINES.includes('chromium')) visitorSuite('chromium');
