// The author's preface (back to the menu on Enter) and the closing note that ends
// the program. Both type their prose in line by line inside a frame.
#include <array>

#include "app/console_sequences.h"
#include "app/menu_screens.h"
#include "content/content_tables.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace app {
namespace {

using screen::ScreenPos;

// Where each preface story line starts: three paragraphs, the middle one indented.
constexpr std::array<ScreenPos, 16> kStoryPositions = {{
    {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5},
    {9, 15}, {10, 15}, {11, 15}, {12, 15}, {13, 15},
    {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}, {20, 5},
}};
static_assert(kStoryPositions.size() == content::preface_story.size());

constexpr int kPrefaceFrameAttr = 36;
constexpr screen::DisplayAttr kHeadingAttr = {4, 37};
constexpr ScreenPos kHeadingPos = {1, 5};
constexpr int kStoryAttr = 37;
constexpr int kHintAttr = 33;
constexpr ScreenPos kHintPos = {22, 21};

constexpr int kClosingFrameAttr = 0;
constexpr int kNoteAttr = 36;
constexpr ScreenPos kNoteFirstPos = {7, 10};
constexpr int kLineBreaksAfterNote = 4;

}  // namespace

ScreenId PrefaceScreen(Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  screen::DrawFrame(con, kPrefaceFrameAttr, {1, 1}, 22, 35);
  screen::Beep(con);
  screen::PacedWriteAt(con, kHeadingAttr, kHeadingPos, content::preface_heading[0]);
  for (std::size_t i = 0; i < kStoryPositions.size(); ++i) {
    screen::PacedWriteAt(con, kStoryAttr, kStoryPositions[i], content::preface_story[i]);
  }
  screen::WriteAt(con, kHintAttr, kHintPos, content::preface_return_hint[0]);
  // Any key but Enter shows the preface again; its redraw sounds the only bell.
  return screen::ReadKeyEcho(con) == screen::kEnter ? ScreenId::kMainMenu : ScreenId::kPreface;
}

ScreenId ClosingScreen(Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  screen::Beep(con);
  screen::DrawFrame(con, kClosingFrameAttr, {5, 5}, 12, 28);
  screen::SendConsoleSequence(con, kClosingConsoleSequence);
  int row = kNoteFirstPos.row;
  for (std::string_view line : content::closing_note) {
    screen::PacedWriteAt(con, kNoteAttr, {row++, kNoteFirstPos.col}, line);
  }
  for (int i = 0; i < kLineBreaksAfterNote; ++i) screen::NewLine(con);
  screen::SetAttributes(con, 0);
  return ScreenId::kEndProgram;
}

}  // namespace app
