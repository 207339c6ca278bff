// The arithmetic of the knowledge check, free of any screen.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace quiz {

inline constexpr int kRunningScoreBase = 20;  // every one of the 20 answers adds at least 1

// Points for an answer key: 1 (knows it) adds 2, 0 (does not) adds 1; any other
// key is no answer.
constexpr std::optional<int> AnswerPoints(std::uint8_t key) {
  if (key == '1') return 2;
  if (key == '0') return 1;
  return std::nullopt;
}

// S: the number of items answered 1.
constexpr int UnderstandingScore(int running_score) { return running_score - kRunningScoreBase; }

// P: S / 0.2 brought to the nearest whole number, halves away from zero; the
// rounding makes it exactly 5 x S whatever the quotient's last bit.
inline double UnderstandingPercent(int score) { return std::round(score / 0.2); }

// B: S x 0.99 with the fraction cut off, so S - 1 cells for S >= 1.
constexpr int BarLength(int score) { return static_cast<int>(score * 0.99); }

}  // namespace quiz
