// Build step: reads the UTF-8 content files, converts every line to Shift_JIS
// (CP932), checks each line's declared byte length, and writes a C++ header with
// the texts as byte strings. Any line that does not convert or has the wrong
// length stops the build with its file and line number.
//
// File format: '#' lines and blank lines are comments; "[group.name]" starts a
// group; "N|text|" is one line of the group, the text running from the first to
// the last '|', N its exact length in Shift_JIS bytes.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Group {
  std::string name;
  std::vector<std::string> lines;  // Shift_JIS bytes
};

bool ToShiftJis(const std::string& utf8, std::string& sjis) {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  sjis.assign(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out = sjis.data();
  std::size_t out_left = sjis.size();
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return false;
  sjis.resize(sjis.size() - out_left);
  return true;
}

std::string Identifier(const std::string& group) {
  std::string id;
  for (char c : group) id += (c == '.' || c == '-') ? '_' : c;
  return id;
}

std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

bool ReadFile(const std::string& path, std::vector<Group>& groups) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  bool ok = true;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') {
        std::cerr << where << "a group name must end in ']'\n";
        ok = false;
        continue;
      }
      groups.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    const std::size_t first = line.find('|');
    const std::size_t last = line.rfind('|');
    if (groups.empty() || first == std::string::npos || first == last) {
      std::cerr << where << "expected a [group] line or N|text|\n";
      ok = false;
      continue;
    }
    const std::string text = line.substr(first + 1, last - first - 1);
    std::size_t declared = 0;
    try {
      declared = std::stoul(line.substr(0, first));
    } catch (const std::exception&) {
      std::cerr << where << "the byte length before '|' is not a number\n";
      ok = false;
      continue;
    }
    std::string sjis;
    if (!ToShiftJis(text, sjis)) {
      std::cerr << where << "[" << groups.back().name << "] has a character with no Shift_JIS form: " << text << "\n";
      ok = false;
      continue;
    }
    if (sjis.size() != declared) {
      std::cerr << where << "[" << groups.back().name << "] line " << groups.back().lines.size() + 1 << " is "
                << sjis.size() << " Shift_JIS bytes, must be " << declared << ": " << text << "\n";
      ok = false;
      continue;
    }
    for (unsigned char c : sjis) {
      if (c < 0x20 || c == 0x7F) {
        std::cerr << where << "control characters are not allowed in a text\n";
        ok = false;
        break;
      }
    }
    groups.back().lines.push_back(sjis);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: content_gen OUTPUT.h CONTENT.txt...\n";
    return 2;
  }
  std::vector<Group> groups;
  bool ok = true;
  for (int i = 2; i < argc; ++i) ok = ReadFile(argv[i], groups) && ok;
  std::map<std::string, int> seen;
  for (const Group& g : groups) {
    if (seen[g.name]++ == 1) {
      std::cerr << "content: the group [" << g.name << "] is defined twice\n";
      ok = false;
    }
  }
  if (!ok) return 1;

  std::ostringstream header;
  header << "// Generated from content/*.txt by content_gen; edit those files instead.\n"
            "#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace content {\n";
  for (const Group& g : groups) {
    header << "\ninline constexpr std::array<std::string_view, " << g.lines.size() << "> " << Identifier(g.name)
           << " = {\n";
    for (const std::string& l : g.lines) header << "    std::string_view(" << Literal(l) << ", " << l.size() << "),\n";
    header << "};\n";
  }
  header << "\n}  // namespace content\n";

  // Only touch the output when it changes, so a comment edit rebuilds nothing.
  std::ifstream old(argv[1]);
  std::stringstream previous;
  previous << old.rdbuf();
  if (previous.str() == header.str()) return 0;
  std::ofstream out(argv[1]);
  out << header.str();
  return out ? 0 : 1;
}
