// The byte buffer's appends: every length its short copies treat apart, room
// made as it fills, and bytes written straight into the room it hands out.
#include "terminal/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

// Distinct bytes, so that a copy from the wrong place or of the wrong length shows.
std::string Piece(std::size_t length, char first) {
  std::string piece;
  for (std::size_t i = 0; i < length; ++i) piece += static_cast<char>(first + static_cast<char>(i % 50));
  return piece;
}

TEST(ByteBuffer, AppendsEveryLengthWholeAndInOrder) {
  ByteBuffer buffer;
  std::string want;
  // Past the first room (4 KB) too, so that growing keeps what was there.
  for (int round = 0; round < 20; ++round) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string piece = Piece(length, static_cast<char>('!' + round));
      buffer.Append(piece);
      want += piece;
      ASSERT_EQ(buffer.view(), want) << "length " << length << ", round " << round;
    }
  }
  EXPECT_GT(want.size(), 4096u);
}

TEST(ByteBuffer, CharactersFillsAndRoomWrittenDirectly) {
  ByteBuffer buffer;
  buffer.Append(0, ' ');  // nothing, before there is any storage
  buffer.Append(std::string_view());
  EXPECT_TRUE(buffer.empty());
  buffer += 'a';
  buffer += std::string_view("bc");
  buffer.Append(3, ' ');
  char* at = buffer.Room(8);
  for (const char c : std::string_view("xyz")) *at++ = c;
  buffer.Added(at);
  EXPECT_EQ(buffer.view(), "abc   xyz");
  EXPECT_EQ(buffer.size(), 9u);

  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  buffer += std::string_view("again");
  EXPECT_EQ(buffer.view(), "again");
}

TEST(ByteBuffer, RoomBeyondWhatIsThereKeepsIt) {
  ByteBuffer buffer;
  buffer.Append("kept");
  char* const at = buffer.Room(100000);  // far past the first room
  at[0] = '!';
  buffer.Added(at + 1);
  EXPECT_EQ(buffer.view(), "kept!");
}

}  // namespace
}  // namespace terminal
