/*
 * Finds repeated hashes by sorting blocks and merging them through a heap, so that equal hashes
 * come out one after another, whichever blocks held them.
 */
#include "text/hash_tally.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace plovix {

void HashTally::add(uint64_t hash) {
  if (blocks_.empty() || blocks_.back().size() == blockSize_) {
    if (!blocks_.empty()) std::sort(blocks_.back().begin(), blocks_.back().end());
    blocks_.emplace_back();
    blocks_.back().reserve(blockSize_);
  }
  blocks_.back().push_back(hash);
}

std::vector<uint64_t> HashTally::repeated() {
  std::vector<uint64_t> found;
  if (blocks_.empty()) return found;
  std::sort(blocks_.back().begin(), blocks_.back().end());
  // The least hash not yet merged of each block, with the block's number.
  using Head = std::pair<uint64_t, size_t>;
  std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
  std::vector<size_t> next(blocks_.size(), 1);
  // No block is empty, since add pushes a hash right after opening one; index 0 is therefore
  // valid, and next starts at 1.
  for (size_t i = 0; i < blocks_.size(); ++i) heads.emplace(blocks_[i][0], i);
  bool havePrevious = false;
  uint64_t previous = 0;
  while (!heads.empty()) {
    auto [hash, block] = heads.top();
    heads.pop();
    // From 5, 5, 5 the second matches previous and is recorded; the third is already the last of
    // found and is passed over.
    if (havePrevious && hash == previous && (found.empty() || found.back() != hash)) {
      found.push_back(hash);
    }
    havePrevious = true;
    previous = hash;
    if (next[block] < blocks_[block].size()) heads.emplace(blocks_[block][next[block]++], block);
  }
  blocks_ = std::vector<std::vector<uint64_t>>();
  return found;
}

}  // namespace plovix
