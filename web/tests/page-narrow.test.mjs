// The page as xterm.js draws it: East Asian Ambiguous characters one column wide.
import { pageSuite } from './suite.mjs';

pageSuite('narrow');
