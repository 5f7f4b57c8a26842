// Hashes given again are found wherever the blocks split them.
#include "text/hash_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plovix {
namespace {

using Hashes = std::vector<uint64_t>;

TEST(HashTally, FindsRepeatsWithinAndAcrossBlocks) {
  struct Case {
    size_t blockSize;
    Hashes added;
    Hashes repeated;
  } const cases[] = {
      {4, {}, {}},
      {4, {5, 1, 9}, {}},
      // One block, then the same with every hash a block of its own.
      {4, {7, 3, 7, 3, 7}, {3, 7}},
      {1, {7, 3, 7, 3, 7}, {3, 7}},
      // The second of a pair in the next block; a third one block further.
      {3, {10, 20, 30, 30, 40, 50, 20, 60, 10, 0}, {10, 20, 30}},
      {2, {UINT64_MAX, 0, 8, 0, 8, UINT64_MAX, 1}, {0, 8, UINT64_MAX}},
      // A full last block, and one left empty.
      {2, {4, 2, 2, 4}, {2, 4}},
      {kHashBlock, {9, 8, 9}, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("block of " + std::to_string(c.blockSize) + ", " + std::to_string(c.added.size()) +
                 " hashes");
    HashTally tally(c.blockSize);
    for (uint64_t hash : c.added) tally.add(hash);
    EXPECT_EQ(tally.repeated(), c.repeated);
    EXPECT_EQ(tally.repeated(), Hashes{});
  }
}

}  // namespace
}  // namespace plovix
