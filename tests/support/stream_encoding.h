// The adapter's reading and encoding of a screen stream, for tests that look at the
// terminal's bytes alone: the one reader, the screen model beside it (for the modes
// to restore) and the terminal encoder, with no gathering, stand-ins or I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"
#include "terminal/terminal_encoder.h"

namespace testing_support {

class StreamEncoding : private terminal::TokenSink {
 public:
  explicit StreamEncoding(terminal::TerminalEncoding encoding) : encoder_(encoding) {}

  // Appends the terminal's bytes for these screen bytes.
  void Write(std::string_view bytes, std::string& out) {
    out_ = &out;
    reader_.Read(bytes, *this);
  }
  void Echo(std::uint8_t key, std::string& out) {
    out_ = &out;
    reader_.ReadEcho(key, *this);
  }
  void Finish(std::string& out) {
    out_ = &out;
    reader_.Finish(*this);
  }
  std::string RestoreSequence() const {
    return terminal::TerminalEncoder::RestoreModes(terminal::PlanWayOut(model_, false, 0));
  }
  const terminal::ScreenModel& model() const { return model_; }

 private:
  void Take(const terminal::StreamToken& token) override {
    bytes_.clear();
    encoder_.Encode(token, model_.Apply(token), model_, bytes_);
    *out_ += bytes_.view();
  }

  terminal::StreamReader reader_;
  terminal::ScreenModel model_;
  terminal::TerminalEncoder encoder_;
  terminal::ByteBuffer bytes_;
  std::string* out_ = nullptr;
};

// Screen bytes through the reader into a model alone.
class ModelFeed : private terminal::TokenSink {
 public:
  explicit ModelFeed(terminal::ScreenModel& model) : model_(model) {}
  void Write(std::string_view bytes) { reader_.Read(bytes, *this); }
  void Echo(std::uint8_t key) { reader_.ReadEcho(key, *this); }

 private:
  void Take(const terminal::StreamToken& token) override { model_.Apply(token); }

  terminal::StreamReader reader_;
  terminal::ScreenModel& model_;
};

}  // namespace testing_support
