#ifndef PLOVIX_SETTINGS_SETTINGS_FILE_H_
#define PLOVIX_SETTINGS_SETTINGS_FILE_H_

#include <string>
#include <string_view>

#include "settings/text_scanner.h"

namespace plovix {

// Keyed lookups in the open settings file. Every lookup reads the file again
// from its first byte; nothing of it is kept between lookups.
class SettingsFile {
 public:
  // Longest rest of a line a lookup reads as a value or a passed-over line.
  static constexpr size_t kRestRoom = 255;

  // Reads `source`, already opened and primed by the caller; it must outlive
  // this object.
  explicit SettingsFile(ByteSource* source);
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Reads the first bytes ahead; false when the very first read fails.
  bool prime() { return scanner_.prime(); }

  // 0 when a line's key word matches `key` (then value() is that line's
  // value), 1 when none does.
  int findValue(std::string_view key);

  // Copies the value of `key`, or `fallback` when there is none, into
  // `destination`; returns findValue's result.
  int getValue(std::string* destination, std::string_view key, std::string_view fallback);

  // 0 when a `key` line's pattern (one word) matches `tag`; value() is then
  // the rest of that line. 1 otherwise.
  int findTagValue(std::string_view key, std::string_view tag);

  // 0 when a `key` line's pattern (its whole rest) matches `tag`, else 1.
  int findTag(std::string_view key, std::string_view tag);

  // The value found by the last lookup that returned 0.
  const std::string& value() const { return value_; }

  // A read of the file failed during some lookup of this run.
  bool readError() const { return scanner_.readError(); }

 private:
  // Room reserved for the word holder: patterns and rests of ordinary size.
  static constexpr size_t kWordRoom = 256;

  int answer(int found) const;

  std::string word_;
  TextScanner scanner_;
  std::string value_;
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_SETTINGS_FILE_H_
