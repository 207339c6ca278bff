// A first visit in chromium.
import { ENGINES } from './browser.mjs';
import { firstVisitSuite } from './first-visit.mjs';

if (ENGINES.includes('chromium')) firstVisitSuite('chromium');
