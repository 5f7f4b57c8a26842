#ifndef PLOVIX_TESTS_SUPPORT_GENERATOR_H_
#define PLOVIX_TESTS_SUPPORT_GENERATOR_H_

#include <cstdint>

namespace plovix {

// A small deterministic generator for generated test inputs: the same seed
// gives the same input, so a failure names the seed that replays it.
class Generator {
 public:
  // Starts the sequence of `seed`.
  explicit Generator(uint32_t seed) : state_(seed) {}

  // The next number of the sequence, 24 bits.
  uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

 private:
  uint32_t state_;
};

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_GENERATOR_H_
