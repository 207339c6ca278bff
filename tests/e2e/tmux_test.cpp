// The real binary in tmux, read back with capture-pane. tmux, like xterm and VTE,
// blanks a whole double-width character when either half is written over (libvterm
// keeps the other half), so only here can the uncovered halves of frame pieces be
// seen: the old console kept them, and the program draws a narrow stand-in there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "screen_checks.h"

namespace e2e {
namespace {

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One line of capture-pane output as cells: each character in its first column,
// a blank string in the column a double-width character also covers. Widths as
// tmux counts them in a UTF-8 locale (ambiguous characters narrow).
std::vector<std::string> Cells(const std::string& line) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(utf8);
  std::mbstate_t state{};
  std::vector<std::string> cells;
  for (std::size_t at = 0; at < line.size();) {
    wchar_t ch = 0;
    const std::size_t length = std::mbrtowc(&ch, line.data() + at, line.size() - at, &state);
    if (length == 0 || length > line.size() - at) break;
    cells.push_back(line.substr(at, length));
    if (wcwidth(ch) == 2) cells.emplace_back();
    at += length;
  }
  uselocale(previous);
  return cells;
}

class Tmux {
 public:
  Tmux() : socket_("soramine-e2e-" + std::to_string(getpid())) {
    Command("-f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 '" + std::string(SORAMINE_BINARY) + "'");
  }
  ~Tmux() { Command("kill-server"); }
  std::string Command(const std::string& args) const { return Run("env -u TMUX tmux -u -L " + socket_ + " " + args + " 2>&1"); }
  void Keys(const std::string& keys) const { Command("send-keys -l '" + keys + "'"); }
  // Row `row` (1-based) as cells, once `ready` holds for the pane, or the last look.
  std::vector<std::string> RowWhen(int row, const std::string& ready) const {
    std::string pane;
    for (int tries = 0; tries < 200; ++tries) {
      pane = Command("capture-pane -p");
      if (pane.find(ready) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::size_t start = 0;
    for (int r = 1; r < row && start != std::string::npos; ++r) start = pane.find('\n', start) + 1;
    return Cells(pane.substr(start, pane.find('\n', start) - start));
  }

 private:
  std::string socket_;
};

std::string At(const std::vector<std::string>& cells, int col) {
  return col >= 1 && static_cast<std::size_t>(col) <= cells.size() ? cells[col - 1] : "(none)";
}

TEST(E2ETmux, UncoveredHalvesOfFramePiecesShowANarrowStandIn) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  Tmux tmux;
  const std::string prompt = ContentLines("main-menu.txt", "main_menu.prompt").at(0);
  // The title at column 20 covers the right half of the piece at 19-20, its last
  // blank at 31 the left half of the piece at 31-32.
  const std::vector<std::string> top = tmux.RowWhen(5, prompt);
  EXPECT_EQ(At(top, 17), "－");
  EXPECT_EQ(At(top, 19), "-");
  EXPECT_EQ(At(top, 20), "ソ");
  EXPECT_EQ(At(top, 31), " ");
  EXPECT_EQ(At(top, 32), "-");
  EXPECT_EQ(At(top, 33), "－");

  // The preface's hint ends with a blank at 41 over the piece at 41-42.
  const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
  tmux.Keys("1");
  const std::vector<std::string> bottom = tmux.RowWhen(22, "menu");
  EXPECT_EQ(At(bottom, 39), "り");
  EXPECT_EQ(At(bottom, 41), " ");
  EXPECT_EQ(At(bottom, 42), "-");
  EXPECT_EQ(At(bottom, 43), "－");
}

}  // namespace
}  // namespace e2e
