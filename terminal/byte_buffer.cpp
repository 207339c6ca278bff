#include "terminal/byte_buffer.h"

#include <algorithm>
#include <utility>

namespace terminal {

// Kept out of the appends, so that they stay a few instructions.
void ByteBuffer::Grow(std::size_t more) {
  constexpr std::size_t kScreenful = 4096;  // a whole screen's bytes, with room to spare
  const std::size_t room = std::max({kScreenful, 2 * room_, size_ + more});
  std::unique_ptr<char[]> grown(new char[room]);  // no need to clear what is written over
  std::copy(data_.get(), data_.get() + size_, grown.get());
  data_ = std::move(grown);
  room_ = room;
}

}  // namespace terminal
