// The page with East Asian Ambiguous characters drawn two columns wide, as many
// Japanese users set their terminals (a width table the test gives xterm.js).
import { pageSuite } from './suite.mjs';

pageSuite('wide');
