#ifndef PLOVIX_AREA_AREA_DEFINITION_H_
#define PLOVIX_AREA_AREA_DEFINITION_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace plovix {

// The file area being converted: one record that every area overwrites.
struct AreaDefinition {
  // Longest description kept; positions past its end read as blanks.
  static constexpr size_t kDescriptionRoom = 97;
  // A tag or download path longer than this refuses the input: no
  // configuration comes near it, as TTick keeps both in short buffers, and
  // a run would carry it into every output and the log. The room of a
  // Husky configuration's line; an echo list's longer tag names no area.
  static constexpr size_t kWordRoom = 64 * 1024;
  // What is read of a description written in UTF-8 before it is converted
  // and cut: a whole one of kDescriptionRoom characters, as no character
  // takes more than four bytes.
  static constexpr size_t kDescriptionRead = 4 * kDescriptionRoom;
  // The description's source when no echo list gave it.
  static constexpr size_t kOwnDescription = static_cast<size_t>(-1);

  // Reserves the usual room once so that areas of ordinary size allocate nothing.
  AreaDefinition() {
    tag.reserve(100);
    downloadPath.reserve(100);
    description.reserve(kDescriptionRoom + 1);
    accessLevel.reserve(28);
  }

  std::string tag;           // the word after the keyword Area
  std::string downloadPath;  // the path word without a trailing "\\" or "/"
  std::string description;   // code page 437, converted where it was UTF-8; at most 97 bytes
  std::string accessLevel;   // from the first matching Priv line, else defaultpriv
  // The echo list (counted from 0 in the settings' order) whose description
  // filled an area the input gave none, else kOwnDescription.
  size_t descriptionList = kOwnDescription;
  // The description's conversion from UTF-8 put "?" for a character code
  // page 437 lacks.
  bool descriptionReplaced = false;
  // AreaNumber while the area is written; 64 bits so that numbers go on
  // past the 32-bit range instead of repeating.
  int64_t number = 0;
};

}  // namespace plovix

#endif  // PLOVIX_AREA_AREA_DEFINITION_H_
