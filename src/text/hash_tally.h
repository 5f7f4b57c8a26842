#ifndef PLOVIX_TEXT_HASH_TALLY_H_
#define PLOVIX_TEXT_HASH_TALLY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plovix {

// Hashes the tally takes into one block before sorting it.
constexpr size_t kHashBlock = 64 * 1024;

// Finds the hashes given more than once among a great many, in 8 bytes a
// hash and one block beside: a growing array would hold its old and its
// new storage at once each time it grows. Each block is sorted once full;
// the blocks are merged at the end.
class HashTally {
 public:
  // Takes `blockSize` hashes into a block (at least one).
  explicit HashTally(size_t blockSize = kHashBlock) : blockSize_(blockSize > 0 ? blockSize : 1) {}

  // Counts `hash`.
  void add(uint64_t hash);
  // The hashes counted more than once, each once, in ascending order; the
  // tally is empty afterwards.
  std::vector<uint64_t> repeated();

 private:
  size_t blockSize_;
  std::vector<std::vector<uint64_t>> blocks_;  // all full and sorted but the last
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_HASH_TALLY_H_
