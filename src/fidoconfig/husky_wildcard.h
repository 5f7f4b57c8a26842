#ifndef PLOVIX_FIDOCONFIG_HUSKY_WILDCARD_H_
#define PLOVIX_FIDOCONFIG_HUSKY_WILDCARD_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/status.h"

namespace plovix {

// A wildcard of Husky's configurations (if ...=~..., AreaGroup, link
// masks): * any run, ? any byte, # a digit, [abc] [!abc] [a-z] a class, \x
// the byte x itself. Other bytes match ignoring case when `ignoreCase`,
// bytes inside a class and escaped bytes always exactly.
class HuskyWildcard {
 public:
  // Reads `pattern`; fails for one that ends in a lone backslash, on which
  // the library reads past its text.
  static Status compile(std::string_view pattern, bool ignoreCase, HuskyWildcard* out);

  // Whether the whole of `text` matches. Takes time bounded by the
  // product of both lengths, however many stars the pattern holds.
  bool matches(std::string_view text) const;

  // Whether the wildcard, read ignoring case, is plain bytes and then
  // nothing but stars: then it matches the texts equal to `*fixed` with A
  // to Z folded, or, when `*prefix`, the texts that begin so, and a lookup
  // by hash finds it among any number of such.
  bool plainBytes(std::string* fixed, bool* prefix) const;
  // The bytes every text it matches begins with, one for each of its first
  // items that stands for one byte: with A to Z folded, a superset of those
  // texts begins so, which a lookup by hash finds candidates with.
  std::string lead() const;

 private:
  struct Item {
    enum class Kind { kStar, kAny, kDigit, kByte, kExactByte, kClass } kind;
    char byte = 0;
    bool inverted = false;
    std::vector<std::pair<signed char, signed char>> ranges;  // of a class
  };
  bool matchesOne(const Item& item, char c) const;

  std::vector<Item> items_;
  bool ignoreCase_ = true;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_HUSKY_WILDCARD_H_
