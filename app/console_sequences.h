// The two console control strings of the menu flow, each sent as ESC followed by
// the string. On the console this program was written for they set up and give
// back the text screen; here they have a real, harmless meaning on today's terminals.
#pragma once

#include <string_view>

namespace app {

// DECAWM off: no line can wrap and scroll the framed screens away (no text of the
// program reaches the last column anyway). Sent at every display of the main menu.
inline constexpr std::string_view kMenuConsoleSequence = "[?7l";

// DECAWM on again, for the shell that follows. Sent once, by the closing screen.
// Every other way out restores it too (the terminal layer tracks the mode).
inline constexpr std::string_view kClosingConsoleSequence = "[?7h";

}  // namespace app
