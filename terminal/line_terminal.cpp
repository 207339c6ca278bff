#include "terminal/line_terminal.h"

namespace terminal {

bool LineTerminal::ReadInput(std::string& bytes) {
  side_.WriteComplete();
  const std::size_t from = bytes.size();
  const bool more = platform_->ReadInput(bytes);
  ReadLineEnds(bytes, from);
  return more;
}

bool LineTerminal::ReadArrived(std::string& bytes) {
  const std::size_t from = bytes.size();
  const bool more = platform_->ReadArrived(bytes);
  ReadLineEnds(bytes, from);
  return more;
}

bool LineTerminal::SleepTakingInput(std::chrono::steady_clock::time_point deadline, std::string& bytes) {
  const std::size_t from = bytes.size();
  const bool more = platform_->SleepTakingInput(deadline, bytes);
  ReadLineEnds(bytes, from);
  return more;
}

Platform::Events LineTerminal::TakeEvents() {
  Events events = platform_->TakeEvents();
  events.resized = false;
  return events;
}

void LineTerminal::GiveBack() {
  side_.WriteComplete();
  platform_->GiveBack();
}

// No line end byte can be part of a character in any of the terminal encodings
// (their trail bytes are 0x30 and above), so the bytes are read one by one.
void ReadLineEnds(std::string& bytes, std::size_t from) {
  std::string read;
  bool after_key = false;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte != '\r' && byte != '\n') {
      read += byte;
      after_key = true;
    } else if (byte == '\n' && i > from && bytes[i - 1] == '\r') {
      // the LF of CR LF: the CR has ended the line
    } else {
      if (!after_key) read += '\r';
      after_key = false;
    }
  }
  bytes.replace(from, std::string::npos, read);
}

}  // namespace terminal
