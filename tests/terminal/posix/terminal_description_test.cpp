// The terminal database's word on back-colour erase, found as terminfo programs find it.
#include "terminal/posix/terminal_description.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace terminal {
namespace {

// Debian's ncurses-base holds these on every system.
TEST(TerminalDescription, TheSystemsDatabaseSaysWhichTerminalsEraseInTheBackground) {
  EXPECT_EQ(DescribedBackColourErase("xterm-256color"), DescribedBce::kYes);
  EXPECT_EQ(DescribedBackColourErase("linux"), DescribedBce::kYes);
  EXPECT_EQ(DescribedBackColourErase("screen"), DescribedBce::kNo);
  EXPECT_EQ(DescribedBackColourErase("vt100"), DescribedBce::kNo);
  EXPECT_EQ(DescribedBackColourErase("no-such-terminal"), DescribedBce::kNoDescription);
  EXPECT_EQ(DescribedBackColourErase("../../etc/passwd"), DescribedBce::kNoDescription);
  EXPECT_EQ(DescribedBackColourErase(""), DescribedBce::kNoDescription);
  EXPECT_EQ(DescribedBackColourErase(nullptr), DescribedBce::kNoDescription);
}

// Emacs' term.el gives TERM=eterm-color with TERMINFO at its own description,
// which has no bce; a description of the user's own is found the same way.
TEST(TerminalDescription, ADescriptionWhereTerminfoSaysIsFound) {
  std::string made = (std::filesystem::temp_directory_path() / "soramine-terminfo.XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);  // the builds' test runs go side by side
  const std::filesystem::path dir = made;
  std::ofstream(dir / "test.ti") << "soramine-test-nobce|a terminal that erases in its default colours,\n"
                                    "\tcolors#8, cols#80, lines#24, clear=\\E[H\\E[J,\n"
                                    "soramine-test-bce|a terminal that erases in the background,\n"
                                    "\tbce, use=soramine-test-nobce,\n";
  const std::string tic = "tic -o '" + dir.string() + "' '" + (dir / "test.ti").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(tic.c_str()), 0);
  const char* before = std::getenv("TERMINFO");
  const std::string saved = before != nullptr ? before : "";
  setenv("TERMINFO", dir.c_str(), 1);
  EXPECT_EQ(DescribedBackColourErase("soramine-test-nobce"), DescribedBce::kNo);
  EXPECT_EQ(DescribedBackColourErase("soramine-test-bce"), DescribedBce::kYes);
  if (before != nullptr) setenv("TERMINFO", saved.c_str(), 1); else unsetenv("TERMINFO");
  EXPECT_EQ(DescribedBackColourErase("soramine-test-bce"), DescribedBce::kNoDescription);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace terminal
