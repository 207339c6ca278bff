// A visitor who came to learn, in Debian's firefox-esr: where the check is, its result, a reload, the page's words.
import { ENGINES } from './browser.mjs';
import { learnerSuite } from './learner.mjs';

if (ENGINES.includes('firefox')) learnerSuite('firefox');
