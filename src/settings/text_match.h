#ifndef PLOVIX_SETTINGS_TEXT_MATCH_H_
#define PLOVIX_SETTINGS_TEXT_MATCH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace plovix {

// True when `a` and `b` are equal with the letters A to Z taken as a to z;
// every other byte, code page 437 letters included, must be equal. Inline:
// every settings line's first word goes through it.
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

// True when `pattern` matches `tag`: a trailing "*" matches any tag that
// begins with the rest of the pattern, any other pattern the whole tag, both
// folded as equalsFolded; an empty pattern matches nothing.
// Inline: every SKIP and Priv line of the settings file goes through it.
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

// One tag, made ready to be tested against many patterns in a row: the
// first eight bytes of every pattern are compared with one operation.
class TagMatcher {
 public:
  // Tests against `tag`, which must outlive the matcher.
  explicit TagMatcher(std::string_view tag) : tag_(tag) {
    unsigned char folded[8] = {};
    unsigned char letters[8] = {};
    for (size_t i = 0; i < tag.size() && i < 8; ++i) {
      unsigned char byte = static_cast<unsigned char>(tag[i]);
      unsigned char lower = static_cast<unsigned char>(byte | 0x20);
      // A byte folds together with a letter only when both differ in the
      // case bit alone, so setting that bit on both sides compares folded.
      letters[i] = lower >= 'a' && lower <= 'z' ? 0x20 : 0;
      folded[i] = static_cast<unsigned char>(byte | letters[i]);
    }
    std::memcpy(&folded_, folded, sizeof folded_);
    std::memcpy(&letters_, letters, sizeof letters_);
  }

  // patternMatches(pattern, tag) for the `size` bytes at `pattern`, of which
  // at least eight may be read.
  bool matchesPadded(const unsigned char* pattern, size_t size) const {
    if (size == 0) return false;
    bool star = pattern[size - 1] == '*';
    size_t compared = size - (star ? 1 : 0);
    bool sizeFits = star ? tag_.size() >= compared : tag_.size() == compared;
    return sizeFits && startsLike(pattern, compared);
  }

  // equalsFolded(word, tag) for the `size` bytes at `word`, of which at
  // least eight may be read.
  bool equalsPadded(const unsigned char* word, size_t size) const {
    return size == tag_.size() && startsLike(word, size);
  }

 private:
  // Whether the `count` bytes at `text` (eight readable) equal the first
  // `count` bytes of the tag, folded; `count` is at most the tag's size.
  bool startsLike(const unsigned char* text, size_t count) const {
    if (count > 8) {
      return equalsFolded(std::string_view(reinterpret_cast<const char*>(text), count),
                          tag_.substr(0, count));
    }
    // `count` bytes of 0xFF, then zeros, in memory order.
    static constexpr unsigned char kMaskBytes[16] = {0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF};
    uint64_t mask;
    std::memcpy(&mask, kMaskBytes + 8 - count, sizeof mask);
    uint64_t eight;
    std::memcpy(&eight, text, sizeof eight);
    return (((eight | letters_) ^ folded_) & mask) == 0;
  }

  std::string_view tag_;
  uint64_t folded_ = 0;   // the tag's first eight bytes, letters with the case bit set
  uint64_t letters_ = 0;  // the case bit at each of those bytes that is a letter
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TEXT_MATCH_H_
