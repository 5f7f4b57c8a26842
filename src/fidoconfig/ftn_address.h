#ifndef PLOVIX_FIDOCONFIG_FTN_ADDRESS_H_
#define PLOVIX_FIDOCONFIG_FTN_ADDRESS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace plovix {

// A FidoNet address as the library keeps it: zone, net, node, point (a
// missing point is 0); the domain is not compared, so it is not kept.
struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;

  bool operator==(const FtnAddress& other) const {
    return zone == other.zone && net == other.net && node == other.node && point == other.point;
  }
  // "Z:N/F", with ".P" when there is a point, as the library writes it.
  std::string text() const;
  // The address as one number: equal exactly when the texts are equal, as
  // the library prints each part as an unsigned 16-bit number.
  uint64_t key() const {
    auto word = [](int part) {
      return static_cast<uint64_t>(static_cast<unsigned>(part) & 0xffffu);
    };
    return word(zone) << 48 | word(net) << 32 | word(node) << 16 | word(point);
  }
};

// Reads the address at the start of `text` (blanks before it skipped) as
// the library does: "Z:N/F[.P][@domain]", anything after it that cannot
// start another part ignored. False, with `address` all zero, when zone,
// net and node are not all there and in range.
bool parseFtnAddress(std::string_view text, FtnAddress* address);
// The same over the address already in `address`: a part `text` does not
// give (the point) is kept, as the library's Aka keeps it; on failure
// `address` is left as it was.
bool parseFtnAddressOver(std::string_view text, FtnAddress* address);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_FTN_ADDRESS_H_
