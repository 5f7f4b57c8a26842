#include "settings/settings_file.h"

#include "settings/text_match.h"

namespace plovix {

SettingsFile::SettingsFile(ByteSource* source) : scanner_(source) {
  word_.reserve(kWordRoom);
  value_.reserve(kRestRoom);
}

// A lookup that met a failing read ends as at the end of the file: not found.
int SettingsFile::answer(int found) const {
  return scanner_.readFailedSinceRewind() ? 1 : found;
}

int SettingsFile::findValue(std::string_view key) {
  scanner_.rewind();
  bool keyFound = scanner_.readWordMatching(key);
  scanner_.skipWhitespace();
  while (!scanner_.failed()) {
    if (keyFound) {
      // Read aside so that a failed lookup leaves the last good value intact.
      scanner_.readRestOfLine(&word_, kRestRoom);
      if (answer(0) != 0) return 1;
      value_.assign(word_);
      return 0;
    }
    keyFound = scanner_.nextLineKeyMatches(key, kRestRoom, true);
  }
  return 1;
}

int SettingsFile::getValue(std::string* destination, std::string_view key,
                           std::string_view fallback) {
  int result = findValue(key);
  if (result == 0) {
    destination->assign(value_);
  } else {
    destination->assign(fallback);
  }
  return result;
}

int SettingsFile::findTagValue(std::string_view key, std::string_view tag) {
  scanner_.rewind();
  bool keyFound = scanner_.readWordMatching(key);
  while (!scanner_.failed()) {
    if (keyFound) {
      bool patternRead = false;
      bool matches = scanner_.passPatternMatching(tag, &patternRead);
      if (patternRead && matches) {
        scanner_.readRestOfLine(&word_, kRestRoom);
        if (answer(0) != 0) return 1;
        value_.assign(word_);
        return 0;
      }
    }
    keyFound = scanner_.nextKeyLineFor(key, tag, TextScanner::PatternKind::kWord, kRestRoom);
  }
  return 1;
}

int SettingsFile::findTag(std::string_view key, std::string_view tag) {
  scanner_.rewind();
  bool keyFound = scanner_.readWordMatching(key);
  while (!scanner_.failed()) {
    if (keyFound) {
      if (scanner_.passRestMatching(tag, kRestRoom)) return answer(0);
      keyFound = scanner_.readWordMatching(key);
    } else {
      keyFound = scanner_.nextKeyLineFor(key, tag, TextScanner::PatternKind::kRest, kRestRoom);
    }
  }
  return 1;
}

}  // namespace plovix
