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

// Whether `text` matches `pattern` ignoring case; a pattern that cannot be
// read matches nothing.
bool huskyWildcardMatches(std::string_view text, std::string_view pattern);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_HUSKY_WILDCARD_H_
