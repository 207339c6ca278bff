#include "terminal/web/web_platform.h"

#include <emscripten.h>

#include <cmath>
#include <utility>

#include "terminal/reading_text.h"

// The page's side of these calls is the host object page.js passes in.
EM_JS(void, soramine_write, (const char* data, int size), {
  Module.soramineHost.write(HEAPU8.slice(data, data + size));
});

EM_JS(int, soramine_has_input, (), { return Module.soramineHost.hasInput() ? 1 : 0; });

EM_JS(void, soramine_complete, (), { Module.soramineHost.complete(); });

EM_ASYNC_JS(int, soramine_read, (char* buffer, int capacity), {
  await Module.soramineHost.waitForInput(Infinity);
  const bytes = Module.soramineHost.take(capacity);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_ASYNC_JS(int, soramine_wait, (double limit_ms), {
  return (await Module.soramineHost.waitForInput(limit_ms)) ? 1 : 0;
});

EM_JS(int, soramine_wants_reading, (), { return Module.soramineHost.wantsReading() ? 1 : 0; });

EM_JS(void, soramine_reading, (const char* text, int size), {
  Module.soramineHost.reading(UTF8ToString(text, size));
});

EM_JS(int, soramine_hurrying, (), { return Module.soramineHost.hurrying() ? 1 : 0; });

EM_JS(void, soramine_items, (const char* json, int size), {
  Module.soramineHost.items(JSON.parse(UTF8ToString(json, size)));
});

EM_JS(void, soramine_report, (const char* json, int size), {
  Module.soramineHost.report(JSON.parse(UTF8ToString(json, size)));
});

EM_JS(void, soramine_ended, (int ended), { Module.soramineHost.ended(ended !== 0); });

namespace terminal {

void WebPlatform::WriteAll(std::string_view bytes) {
  if (bytes.empty()) return;
  soramine_write(bytes.data(), static_cast<int>(bytes.size()));
  reading_stale_ = true;
  if (soramine_wants_reading() != 0) SendReadingText();
}

void WebPlatform::SendReadingText() {
  if (model_ == nullptr || !reading_stale_) return;
  reading_stale_ = false;
  std::string text = ReadingText(*model_);
  if (text == reading_sent_) return;  // a paced step inside a character, or a redraw of the same screen
  soramine_reading(text.data(), static_cast<int>(text.size()));
  reading_sent_ = std::move(text);
  if (changed_) changed_(*model_);
}

bool WebPlatform::ReadInput(std::string& bytes) {
  if (soramine_has_input() == 0) {
    SendReadingText();
    soramine_complete();
  }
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
  SendReadingText();  // the last screen whole, for the page's reading view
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

void TellPage(std::string_view json) { soramine_report(json.data(), static_cast<int>(json.size())); }

void GiveItems(std::string_view json) { soramine_items(json.data(), static_cast<int>(json.size())); }

bool PageHurries() { return soramine_hurrying() != 0; }

}  // namespace terminal
