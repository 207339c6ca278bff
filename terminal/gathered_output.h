// The output side for a terminal that takes escape sequences: each token the model
// has taken becomes the terminal's bytes (TerminalEncoder), gathered until the core
// shows them, in one write; the way out becomes the bytes that give the terminal
// back, kept by the platform.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "terminal/output_side.h"
#include "terminal/terminal_encoder.h"

namespace terminal {

class GatheredOutput : public OutputSide {
 public:
  // write_all sends every byte or throws OutputFailed; keep_exit_bytes hands the
  // bytes of the way out to the owner of the terminal (none: nobody keeps them).
  using BytesSink = std::function<void(std::string_view)>;
  GatheredOutput(TerminalEncoding encoding, BytesSink write_all, BytesSink keep_exit_bytes = {});

  void Take(const StreamToken& token, TokenMeaning meaning, const ScreenModel& screen) override {
    encoder_.Encode(token, meaning, screen, pending_);
  }
  void StandIns(const ScreenModel& screen, std::span<const CellPos> lone) override {
    encoder_.EncodeStandIns(screen, lone, pending_);
  }
  void Show(const ScreenModel& screen) override;
  void Repaint(const ScreenModel& screen) override;
  void Drop() override { pending_.clear(); }
  void ShowOwn(const ScreenModel& own) override { Show(own); }
  void KeepWayOut(const WayOut& plan) override;

  void SetTerminalSize(TerminalSize size) override { encoder_.SetTerminalSize(size); }
  void PaintClears(bool paint) override { encoder_.PaintClears(paint); }

 private:
  TerminalEncoder encoder_;
  BytesSink write_all_;
  BytesSink keep_exit_bytes_;
  ByteBuffer pending_;
};

}  // namespace terminal
