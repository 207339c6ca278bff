// How fast paced text types itself in, on every console.
#pragma once

#include <chrono>

namespace terminal {

// The wait after each two-byte step of paced output. 5 ms is one full-width
// character every 5 ms: quick enough that the longest paced screen, the preface
// with about 420 steps, is complete in about two seconds, slow enough that the
// text is still seen to type itself in, line by line, as it did on the old console.
inline constexpr std::chrono::milliseconds kPaceStep{5};

}  // namespace terminal
