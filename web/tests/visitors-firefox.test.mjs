// The page's visitors in Debian's firefox-esr.
import { ENGINES } from './browser.mjs';
import { visitorSuite } from './visitors.mjs';

if (ENGINES.includes('firefox')) visitorSuite('firefox');
