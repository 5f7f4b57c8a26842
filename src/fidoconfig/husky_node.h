#ifndef PLOVIX_FIDOCONFIG_HUSKY_NODE_H_
#define PLOVIX_FIDOCONFIG_HUSKY_NODE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fidoconfig/ftn_address.h"
#include "text/status.h"

namespace plovix {

// The node's own addresses (Address) and the links it defines (Link and
// their Aka, LinkDefaults), as far as file areas name them: an area may
// only name defined links, and -a only an address of the node.
class HuskyNode {
 public:
  // Reads the words after Address.
  Status addAddress(std::string_view rest);
  // Whether an Address has been given: areas need one before them.
  bool hasAddress() const { return !addresses_.empty(); }
  // Whether `text` reads as one of the node's addresses.
  bool isOurs(std::string_view text) const;

  // Reads the words after Link: a new link, with the Aka of the link
  // defaults in force (0:0/0 when none).
  Status addLink(std::string_view rest);
  // Reads the words after LinkDefaults.
  Status linkDefaults(std::string_view rest);
  // Reads the words after Aka: the address of the link being described.
  Status setAka(std::string_view rest);

  // The first link whose Aka is `text` read as an address (0:0/0 when it
  // cannot be read, as in the library); -1 when there is none.
  std::optional<int> findLink(std::string_view text) const;
  // The links a file area's mask names, each as its first link of that
  // Aka, in the order the links were defined; with `orPointZero` an Aka
  // without a point also matches as "Z:N/F.0".
  const std::vector<int>& linksMatching(std::string_view mask, bool orPointZero);

  // Starts the links one area subscribes, none yet.
  void startSubscriptions();
  // Subscribes link `link` for the area; false when it is already.
  bool subscribe(int link);

 private:
  // Notes that the Aka of link `link`, the last one, is now `address`.
  void index(size_t link, const FtnAddress& address);

  std::vector<FtnAddress> addresses_;
  std::vector<FtnAddress> links_;
  std::unordered_map<uint64_t, int> firstLink_;  // by Aka, as FtnAddress::key
  bool describingDefaults_ = false;
  bool hasDefaults_ = false;
  FtnAddress defaultsAka_;
  std::vector<std::string> linkTexts_;  // each link's Aka as text
  std::vector<uint64_t> linkKeys_;      // and as FtnAddress::key
  // The area whose links subscribed_ marks; a link is subscribed for it
  // where its mark is this number, so no area clears the marks.
  uint32_t subscription_ = 0;
  std::vector<uint32_t> subscribed_;  // by link index
  // The last link text findLink read, and what it found, while the links
  // stay as they are.
  struct Lookup {
    bool valid = false;
    std::string text;
    std::optional<int> link;
  };
  mutable Lookup lastLookup_;
  // Masks already matched against the links as they are now.
  std::unordered_map<std::string, std::vector<int>> masks_;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_HUSKY_NODE_H_
