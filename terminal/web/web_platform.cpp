#include "terminal/web/web_platform.h"

#include <emscripten.h>

#include <cmath>
#include <utility>

#include "terminal/web/reading_text.h"

// The page's side of these calls is the host object page.js passes in.
EM_JS(void, soramine_write, (const char* data, int size), {
  Module.soramineHost.write(HEAPU8.slice(data, data + size));
});

EM_ASYNC_JS(int, soramine_read, (char* buffer, int capacity), {
  await Module.soramineHost.waitForInput(-1);
  const bytes = Module.soramineHost.take(capacity);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_ASYNC_JS(int, soramine_wait, (double limit_ms), {
  return (await Module.soramineHost.waitForInput(limit_ms)) ? 1 : 0;
});

EM_JS(void, soramine_reading, (const char* text, int size), {
  Module.soramineHost.reading(UTF8ToString(text, size));
});

EM_JS(void, soramine_screen, (const char* json, int size), {
  Module.soramineHost.screen(JSON.parse(UTF8ToString(json, size)));
});

EM_JS(void, soramine_ended, (int ended), { Module.soramineHost.ended(ended !== 0); });

namespace terminal {

void WebPlatform::WriteAll(std::string_view bytes) {
  if (bytes.empty()) return;
  soramine_write(bytes.data(), static_cast<int>(bytes.size()));
  SendReadingText();
}

void WebPlatform::SendReadingText() {
  if (model_ == nullptr) return;
  std::string text = ReadingText(*model_);
  if (text == reading_sent_) return;  // a paced step inside a character, or a redraw of the same screen
  soramine_reading(text.data(), static_cast<int>(text.size()));
  reading_sent_ = std::move(text);
  if (changed_) changed_(*model_);
}

bool WebPlatform::ReadInput(std::string& bytes) {
  char buffer[256];
  const int got = soramine_read(buffer, sizeof buffer);
  bytes.append(buffer, static_cast<std::size_t>(got));
  return true;  // a page's keyboard never ends
}

Platform::InputWait WebPlatform::WaitForInput(std::chrono::nanoseconds limit) {
  return soramine_wait(std::chrono::duration<double, std::milli>(limit).count()) != 0 ? InputWait::kReady
                                                                                      : InputWait::kNone;
}

void WebPlatform::GiveBack() {
  WriteAll(exit_bytes_);
  exit_bytes_.clear();
}

void WebPlatform::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  // The browser's timers count whole milliseconds: sleep to the first one at or
  // after the deadline (the core's deadlines keep the pace from drifting).
  for (auto left = deadline - std::chrono::steady_clock::now(); left > left.zero();
       left = deadline - std::chrono::steady_clock::now()) {
    emscripten_sleep(static_cast<unsigned>(std::ceil(std::chrono::duration<double, std::milli>(left).count())));
  }
}

void ShowEnded(bool ended) { soramine_ended(ended ? 1 : 0); }

namespace {

// A JSON string: the labels are plain text, the keys printable or a carriage return.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

void ShowScreen(std::string_view name, const std::vector<ScreenKey>& keys) {
  std::string json = "{\"name\":";
  AppendJsonString(json, name);
  json += ",\"keys\":[";
  for (const ScreenKey& key : keys) {
    if (json.back() != '[') json += ',';
    json += '[';
    AppendJsonString(json, std::string_view(&key.key, 1));
    json += ',';
    AppendJsonString(json, key.label);
    json += ']';
  }
  json += "]}";
  soramine_screen(json.data(), static_cast<int>(json.size()));
}

}  // namespace terminal
