#include "fidoconfig/husky_wildcard.h"

#include "fidoconfig/config_text.h"
#include "text/byte_classes.h"
#include "text/message_text.h"

namespace plovix {

namespace {

constexpr char kEscape = '\\';

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Where the class that opens at `open` (a '[') closes, as the library finds
// it: the byte after '[' or "[!" never closes it, an escaped byte neither;
// npos when it does not close, and the '[' is a plain byte.
size_t classEnd(std::string_view pattern, size_t open) {
  size_t end = open + 1;
  if (end < pattern.size() && pattern[end] == '!') ++end;
  for (;;) {
    if (end >= pattern.size()) return std::string_view::npos;
    if (pattern[end] == kEscape) ++end;
    ++end;
    if (end >= pattern.size()) return std::string_view::npos;
    if (pattern[end] == ']') return end;
  }
}

}  // namespace

Status HuskyWildcard::compile(std::string_view pattern, bool ignoreCase, HuskyWildcard* out) {
  size_t backslashes = 0;
  while (backslashes < pattern.size() && pattern[pattern.size() - 1 - backslashes] == kEscape) {
    ++backslashes;
  }
  if (backslashes % 2 == 1) {
    return Status::failure("the pattern " + quotedContent(pattern) +
                           " ends in a lone \\, on which the library reads past its text");
  }
  out->items_.clear();
  out->ignoreCase_ = ignoreCase;
  for (size_t i = 0; i < pattern.size();) {
    Item item;
    char c = pattern[i++];
    size_t close = c == '[' ? classEnd(pattern, i - 1) : std::string_view::npos;
    if (c == '*') {
      item.kind = Item::Kind::kStar;
    } else if (c == '?') {
      item.kind = Item::Kind::kAny;
    } else if (c == '#') {
      item.kind = Item::Kind::kDigit;
    } else if (c == kEscape) {
      item.kind = Item::Kind::kExactByte;
      // A lone backslash at the end was refused above: a byte follows.
      if (i < pattern.size()) item.byte = pattern[i++];
    } else if (close == std::string_view::npos) {
      item.kind = Item::Kind::kByte;
      item.byte = c;
    } else {
      item.kind = Item::Kind::kClass;
      if (pattern[i] == '!') {
        item.inverted = true;
        ++i;
      }
      // Members up to the closing ']'; a first ']' is a member.
      bool first = true;
      while (i < close || (first && i == close)) {
        first = false;
        char from = pattern[i++];
        if (from == kEscape && i <= close) from = pattern[i++];
        char to = from;
        if (i + 1 <= close && pattern[i] == '-' && pattern[i + 1] != ']') {
          ++i;
          if (pattern[i] == kEscape && i < close) ++i;
          to = pattern[i++];
        }
        item.ranges.emplace_back(static_cast<signed char>(from), static_cast<signed char>(to));
      }
      i = close + 1;
    }
    out->items_.push_back(std::move(item));
  }
  return Status();
}

bool HuskyWildcard::matchesOne(const Item& item, char c) const {
  switch (item.kind) {
    case Item::Kind::kAny:
      return true;
    case Item::Kind::kDigit:
      return isDigit(c);
    case Item::Kind::kExactByte:
      return c == item.byte;
    case Item::Kind::kByte:
      return ignoreCase_ ? upper(c) == upper(item.byte) : c == item.byte;
    case Item::Kind::kClass: {
      // Bytes compare as the library's signed chars do.
      auto b = static_cast<signed char>(c);
      bool found = false;
      for (const auto& range : item.ranges) {
        if (b >= range.first && b <= range.second) found = true;
      }
      return found != item.inverted;
    }
    case Item::Kind::kStar:
      break;
  }
  return false;
}

bool HuskyWildcard::matches(std::string_view text) const {
  // Every item but a star takes one byte: the last star is all that ever
  // needs going back to.
  size_t t = 0;
  size_t p = 0;
  size_t starItem = std::string_view::npos;
  size_t starText = 0;
  while (t < text.size()) {
    if (p < items_.size() && items_[p].kind == Item::Kind::kStar) {
      starItem = p++;
      starText = t;
    } else if (p < items_.size() && matchesOne(items_[p], text[t])) {
      ++p;
      ++t;
    } else if (starItem != std::string_view::npos) {
      p = starItem + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < items_.size() && items_[p].kind == Item::Kind::kStar) ++p;
  return p == items_.size();
}

bool HuskyWildcard::plainBytes(std::string* fixed, bool* prefix) const {
  // Only a byte read ignoring case folds as A to Z do; an escaped byte or
  // a class compares exactly.
  if (!ignoreCase_) return false;
  size_t stars = 0;
  while (stars < items_.size() && items_[items_.size() - 1 - stars].kind == Item::Kind::kStar) {
    ++stars;
  }
  fixed->clear();
  for (size_t i = 0; i + stars < items_.size(); ++i) {
    if (items_[i].kind != Item::Kind::kByte) return false;
    fixed->push_back(items_[i].byte);
  }
  *prefix = stars > 0;
  return true;
}

std::string HuskyWildcard::lead() const {
  std::string bytes;
  for (const Item& item : items_) {
    if (item.kind != Item::Kind::kByte && item.kind != Item::Kind::kExactByte) break;
    bytes.push_back(item.byte);
  }
  return bytes;
}

}  // namespace plovix
