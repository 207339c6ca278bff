// The page in chromium as xterm.js draws it: East Asian Ambiguous characters one column wide.
import { ENGINES } from './browser.mjs';
import { pageSuite } from './suite.mjs';

if (ENGINES.includes('chromium')) pageSuite('narrow');
