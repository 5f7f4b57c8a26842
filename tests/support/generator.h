#ifndef PLOVIX_TESTS_SUPPORT_GENERATOR_H_
#define PLOVIX_TESTS_SUPPORT_GENERATOR_H_

#include <cstddef>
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

// One of `choices`, chosen by the next number of `random`.
template <size_t N>
const char* pick(Generator* random, const char* const (&choices)[N]) {
  return choices[random->next() % N];
}

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_GENERATOR_H_
