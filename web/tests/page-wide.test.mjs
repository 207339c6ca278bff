// The page in chromium with East Asian Ambiguous characters drawn two columns wide, as many
// Japanese users set their terminals (a width table the test gives xterm.js).
import { ENGINES } from './browser.mjs';
import { pageSuite } from './suite.mjs';

if (ENGINES.includes('chromium')) pageSuite('wide');
