// A thin owner of one iconv conversion descriptor.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace screen {

class IconvConverter {
 public:
  // from/to are iconv encoding names; valid() is false when the platform lacks them.
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts one complete character (or any complete run); false if it has no
  // form in the target encoding or is not valid input. out is replaced.
  bool Convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

}  // namespace screen
