/*
 * Parses number words strictly and turns byte offsets into line numbers for messages.
 */
#include "output/number_file_text.h"

#include <algorithm>

namespace plovix {

bool parseNumberWord(std::string_view word, int64_t* number) {
  bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  // Tested after the sign is gone: a lone "-" fails, and 18 digits cannot overflow int64_t below.
  if (word.empty() || word.size() > kMostNumberDigits) return false;
  int64_t value = 0;
  for (char c : word) {
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  *number = negative ? -value : value;
  return true;
}

size_t lineOfOffset(std::string_view bytes, size_t at) {
  std::string_view before = bytes.substr(0, at);
  return 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace plovix
