#ifndef PLOVIX_TEXT_TEXT_MATCH_H_
#define PLOVIX_TEXT_TEXT_MATCH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/byte_classes.h"

namespace plovix {

// True when `a` and `b` are equal with the letters A to Z taken as a to z;
// every other byte, code page 437 letters included, must be equal.
inline bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    // Two different bytes fold together only when they differ in the case
    // bit alone and that makes them a letter pair.
    unsigned char lower = static_cast<unsigned char>(x | 0x20);
    if (lower != (y | 0x20) || lower < 'a' || lower > 'z') return false;
  }
  return true;
}

// Where foldedHash starts: the hash of the empty text.
constexpr uint64_t kFoldedHashStart = 14695981039346656037ull;

// foldedHash of a text one byte longer: `hash` is the text's, `folded` the
// byte added, already folded (foldedByte).
constexpr uint64_t foldedHashStep(uint64_t hash, char folded) {
  return (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
}

// A 64-bit hash (FNV-1a) of `text` with A to Z taken as a to z: texts equal
// under equalsFolded hash alike.
inline uint64_t foldedHash(std::string_view text) {
  uint64_t hash = kFoldedHashStart;
  for (char c : text) hash = foldedHashStep(hash, foldedByte(c));
  return hash;
}

// True when `pattern` matches `tag`: a trailing "*" matches any tag that
// begins with the rest of the pattern, any other pattern the whole tag, both
// folded as equalsFolded; an empty pattern matches nothing.
inline bool patternMatches(std::string_view pattern, std::string_view tag) {
  if (pattern.empty()) return false;
  size_t compared = pattern.size();
  if (pattern.back() == '*') {
    --compared;
    if (tag.size() < compared) return false;
  } else if (tag.size() != compared) {
    return false;
  }
  return equalsFolded(pattern.substr(0, compared), tag.substr(0, compared));
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_TEXT_MATCH_H_
