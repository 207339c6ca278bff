// Bytes gathered a few at a time and used whole: the screens' writes before the
// reader takes them, and a terminal's bytes before the one write that shows them.
// An append is a few moves, without a call: a std::string's append copies through
// memcpy and writes a terminator every time, hundreds of times a screen.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace terminal {

class ByteBuffer {
 public:
  void Append(std::string_view bytes) {
    char* const at = Room(bytes.size());
    CopySmall(at, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }
  void Append(std::size_t count, char c) {
    if (count == 0) return;  // an empty buffer has no storage to hand memset yet
    std::memset(Room(count), c, count);
    size_ += count;
  }
  ByteBuffer& operator+=(std::string_view bytes) {
    Append(bytes);
    return *this;
  }
  ByteBuffer& operator+=(char c) {
    Append(c);
    return *this;
  }

  // Room for `most` bytes at the end, to be written there directly and then
  // taken with Added.
  char* Room(std::size_t most) {
    if (room_ - size_ < most) [[unlikely]]
      Grow(most);
    return data_.get() + size_;
  }
  void Added(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  // Two moves of the same width at the start and at the end, which overlap as
  // needed: no byte outside the n is read or written.
  static void CopySmall(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else if (n > 16) {
      std::memcpy(to, from, n);
    }
  }
  void Grow(std::size_t more);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace terminal
