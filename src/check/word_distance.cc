/*
 * Fills the edit distance table row by row, keeping three rows and rotating their pointers instead
 * of copying.
 */
#include "check/word_distance.h"

#include <algorithm>
#include <vector>

namespace plovix {

size_t editDistance(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // Three rows of the table: the swap of neighbours looks two rows back.
  std::vector<size_t> rows(3 * (b.size() + 1));
  size_t* before = rows.data();
  size_t* above = before + b.size() + 1;
  size_t* row = above + b.size() + 1;
  for (size_t j = 0; j <= b.size(); ++j) above[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t change = fold(a[i - 1]) == fold(b[j - 1]) ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + change});
      // "ab" to "ba" costs 1 here instead of 2. The guards keep j - 2 in range and `before` a
      // filled row.
      if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1])) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    std::swap(before, above);
    std::swap(above, row);
  }
  // The last swap left the finished row in `above`; an empty `a` gives b.size().
  return above[b.size()];
}

}  // namespace plovix
