// A first visit in firefox.
import { ENGINES } from './browser.mjs';
import { firstVisitSuite } from './first-visit.mjs';

if (ENGINES.includes('firefox')) firstVisitSuite('firefox');
