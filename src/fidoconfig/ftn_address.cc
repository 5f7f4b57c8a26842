#include "fidoconfig/ftn_address.h"

#include <climits>

namespace plovix {

namespace {

// The bytes that separate the parts, in the order the parts come: zone,
// net, node, point; then the domain and the ends of an address.
constexpr char kSymbols[] = {'\0', ':', '/', '.', '@', '\0', ' ', '\t', '\r', '\n'};
constexpr size_t kSymbolCount = sizeof(kSymbols);
constexpr size_t kDomain = 4;

// The byte at `i`, NUL past the end, as the library's strings read.
char at(std::string_view text, size_t i) { return i < text.size() ? text[i] : '\0'; }

// Reads a number at `*i`: digits, or "-1". LONG_MAX when it overflows or a
// '-' is not "-1"; no digits read 0 and leave `*i` where it was.
long readNumber(std::string_view text, size_t* i) {
  if (at(text, *i) == '-') {
    if (at(text, *i + 1) != '1') return LONG_MAX;
    *i += 2;
    return -1;
  }
  long value = 0;
  while (at(text, *i) >= '0' && at(text, *i) <= '9') {
    long digit = at(text, *i) - '0';
    if (value > (LONG_MAX - digit) / 10) return LONG_MAX;
    value = value * 10 + digit;
    ++*i;
  }
  return value;
}

// The first symbol after `from` that is the byte `c`; kSymbolCount if none.
size_t symbolAfter(size_t from, char c) {
  size_t symbol = from;
  while (++symbol < kSymbolCount && c != kSymbols[symbol]) {
  }
  return symbol;
}

// Stores `value` as part `symbol`; false when it is out of range.
bool store(size_t symbol, long value, FtnAddress* address) {
  int* parts[] = {&address->zone, &address->net, &address->node, &address->point};
  long lowest = symbol < 2 ? 1 : -1;
  if (value < lowest || value > 32767) return false;
  *parts[symbol] = static_cast<int>(value);
  return true;
}

bool parse(std::string_view text, FtnAddress* address, unsigned* found) {
  size_t i = 0;
  while (at(text, i) == ' ' || at(text, i) == '\t') ++i;
  size_t start = i;
  long value = readNumber(text, &i);
  if (value == LONG_MAX) return false;
  size_t symbol = symbolAfter(0, at(text, i));
  bool pending = i != start;
  if (pending) {
    // A number first: the symbol after it tells which part it is; a lone
    // number is a node.
    if (symbol < kDomain) {
      --symbol;
    } else if (symbol < kSymbolCount) {
      symbol = 2;
    } else {
      return false;
    }
  }
  while (pending || symbol < kDomain) {
    if (!pending) {
      start = ++i;
      value = readNumber(text, &i);
      if (value == LONG_MAX || i == start) return false;
    }
    pending = false;
    if (!store(symbol, value, address)) return false;
    *found |= 1u << symbol;
    if (at(text, i) != kSymbols[++symbol]) {
      symbol = symbolAfter(symbol, at(text, i));
      if (symbol < kDomain) return false;
    }
  }
  return true;
}

}  // namespace

std::string FtnAddress::text() const {
  // The library prints each part as an unsigned 16-bit number.
  auto word = [](int part) { return std::to_string(static_cast<unsigned>(part) & 0xffffu); };
  std::string out = word(zone) + ":" + word(net) + "/" + word(node);
  if (point != 0) out += "." + word(point);
  return out;
}

bool parseFtnAddressOver(std::string_view text, FtnAddress* address) {
  FtnAddress before = *address;
  unsigned found = 0;
  // Zone, net and node must all be given.
  if (parse(text, address, &found) && (found & 7u) == 7u) return true;
  *address = before;
  return false;
}

bool parseFtnAddress(std::string_view text, FtnAddress* address) {
  *address = FtnAddress();
  return parseFtnAddressOver(text, address);
}

}  // namespace plovix
