#include "terminal/cp932_glyphs.h"

namespace terminal {

#include "terminal/cp932_glyphs.inc"

}  // namespace terminal
