// Screen bytes and echoed keys through the one reader into a screen model alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"

namespace testing_support {

class ModelFeed {
 public:
  explicit ModelFeed(terminal::ScreenModel& model) : model_(model) {}
  void Write(std::string_view bytes) { reader_.Read(bytes, model_); }
  void Echo(std::uint8_t key) { reader_.ReadEcho(key, model_); }
  void Finish() { reader_.Finish(model_); }

 private:
  terminal::StreamReader reader_;
  terminal::ScreenModel& model_;
};

}  // namespace testing_support
