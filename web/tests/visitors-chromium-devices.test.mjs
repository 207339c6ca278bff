// The page's visitors in Debian's chromium: keys, sizes, zoom, input methods, bells, focus, failures, offline.
import { ENGINES } from './browser.mjs';
import { visitorSuite } from './visitors.mjs';

if (ENGINES.includes('chromium')) visitorSuite('chromium', 'devices');
