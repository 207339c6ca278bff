// The page's visitors in Debian's chromium: the reading view, the labels and axe-core.
import { ENGINES } from './browser.mjs';
import { visitorSuite } from './visitors.mjs';

if (ENGINES.includes('chromium')) visitorSuite('chromium', 'assistive');
