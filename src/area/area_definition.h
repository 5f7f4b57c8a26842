#ifndef PLOVIX_AREA_AREA_DEFINITION_H_
#define PLOVIX_AREA_AREA_DEFINITION_H_

#include <cstdint>
#include <string>

namespace plovix {

// The file area being converted: one record that every area overwrites.
struct AreaDefinition {
  // Longest description kept; positions past its end read as blanks.
  static constexpr size_t kDescriptionRoom = 97;

  // Reserves the usual room once so that areas of ordinary size allocate nothing.
  AreaDefinition() {
    tag.reserve(100);
    downloadPath.reserve(100);
    description.reserve(kDescriptionRoom + 1);
    accessLevel.reserve(28);
  }

  std::string tag;           // the word after the keyword Area
  std::string downloadPath;  // the path word without a trailing "\\" or "/"
  std::string description;   // rest of the line after the option words, at most 97 bytes
  std::string accessLevel;   // from the first matching Priv line, else defaultpriv
  // AreaNumber while the area is written; 64 bits so that numbers go on
  // past the 32-bit range instead of repeating.
  int64_t number = 0;
};

}  // namespace plovix

#endif  // PLOVIX_AREA_AREA_DEFINITION_H_
