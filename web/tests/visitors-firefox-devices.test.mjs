// The page's visitors in Debian's firefox-esr: keys, sizes, zoom, input methods, bells, focus, failures, offline.
import { ENGINES } from './browser.mjs';
import { visitorSuite } from './visitors.mjs';

if (ENGINES.includes('firefox')) visitorSuite('firefox', 'devices');
