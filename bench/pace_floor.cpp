// The least a paced writer can cost: after a key, `steps` times write one
// full-width character and sleep `step_ns`, then "DONE". pty_timing runs it in
// the same pseudo-terminal harness as soramine's preface, as the floor of CPU use.
// Usage: pace_floor steps step_ns
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const long steps = std::atol(argv[1]);
  const long step_ns = std::atol(argv[2]);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  if (write(STDOUT_FILENO, "READY", 5) != 5) return 1;
  char key;
  if (read(STDIN_FILENO, &key, 1) != 1) return 1;
  for (long i = 0; i < steps; ++i) {
    if (write(STDOUT_FILENO, "\xe3\x81\x82", 3) != 3) return 1;  // あ
    timespec left{step_ns / 1'000'000'000, step_ns % 1'000'000'000};
    while (nanosleep(&left, &left) != 0) {
    }
  }
  if (write(STDOUT_FILENO, "DONE", 4) != 4) return 1;
  return read(STDIN_FILENO, &key, 1) < 0;  // wait to be ended
}
