// The page in Debian's firefox-esr, as xterm.js draws it (ambiguous characters narrow).
import { ENGINES } from './browser.mjs';
import { pageSuite } from './suite.mjs';

if (ENGINES.includes('firefox')) pageSuite('narrow', 'firefox');
