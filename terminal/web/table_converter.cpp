// CharsetConverter in the web build, on glibc's CP932 as tables (cp932_table.h).
// Only the two encodings the page needs are known: CP932 (the screens) and UTF-8
// (xterm.js).
#include <string>
#include <string_view>

#include "terminal/charset_converter.h"
#include "terminal/web/cp932_table.h"

namespace terminal {
namespace {

enum : unsigned { kUnknown = 0, kCp932 = 932, kUtf8 = 65001 };

unsigned EncodingFor(std::string_view name) {
  if (name == "CP932") return kCp932;
  if (name == "UTF-8") return kUtf8;
  return kUnknown;
}

}  // namespace

CharsetConverter::CharsetConverter(const char* to, const char* from) : from_(EncodingFor(from)), to_(EncodingFor(to)) {
  if (from_ == to_) from_ = to_ = kUnknown;  // only the two directions between them
}

CharsetConverter::~CharsetConverter() = default;

bool CharsetConverter::Convert(std::string_view in, std::string& out) {
  if (from_ == kCp932 && to_ == kUtf8) return cp932::ToUtf8(in, out);
  if (from_ == kUtf8 && to_ == kCp932) return cp932::FromUtf8(in, out);
  out.clear();
  return false;
}

}  // namespace terminal
