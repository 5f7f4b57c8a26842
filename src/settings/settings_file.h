#ifndef PLOVIX_SETTINGS_SETTINGS_FILE_H_
#define PLOVIX_SETTINGS_SETTINGS_FILE_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/byte_source.h"
#include "text/text_scanner.h"

namespace plovix {

// One rule of a tag list (SKIP, Priv) as the settings file gives it.
struct TagRule {
  std::string pattern;  // the tag pattern, matched with patternMatches
  std::string value;    // the rest of the line after a one-word pattern
  size_t line;          // the 1-based line of the rule's key word
};

// Which part of a key's line holds its tag pattern.
enum class PatternKind {
  kWord,  // one word after the key; the rest of the line is the value (Priv)
  kRest,  // the whole rest of the line after the key; no value (SKIP)
};

// The first rule of `rules` whose pattern matches `tag`, or null.
const TagRule* firstMatchingRule(const std::vector<TagRule>& rules, std::string_view tag);

// Keyed lookups in the settings file. The file is read once, whole, by the
// caller; value lookups scan that copy from its first byte, and each tag
// list is read from it once, in file order, the first time it is asked for.
class SettingsFile {
 public:
  // Longest rest of a line a lookup reads as a value or a passed-over line,
  // with its terminating zero byte.
  static constexpr size_t kRestRoom = 255;

  // Looks up in `bytes`, the whole content of the settings file.
  explicit SettingsFile(std::string bytes);
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // 0 when a line's key word matches `key` (then value() is that line's
  // value), 1 when none does.
  int findValue(std::string_view key);

  // After findValue returned 0: the value's line went on past the 254
  // characters read, so value() holds only its start.
  bool valueCut() const { return valueCut_; }

  // Copies the value of `key`, or `fallback` when there is none, into
  // `destination`; returns findValue's result.
  int getValue(std::string* destination, std::string_view key, std::string_view fallback);

  // The rules of `key` whose pattern is of `kind`, in file order; the first
  // one whose pattern matches a tag answers for that tag. Read on the first
  // call; the list lives as long as this object.
  const std::vector<TagRule>& tagRules(std::string_view key, PatternKind kind);

  // The value found by the last lookup that returned 0.
  const std::string& value() const { return value_; }

  // The file's bytes as read, for a look at its lines as a whole.
  const std::string& text() const { return bytes_; }

 private:
  // Reads the kWord rules of `key`, passing the file as a lookup of one tag would.
  void readWordRules(std::string_view key, std::vector<TagRule>* rules);
  // Reads the kRest rules of `key`, passing the file as a lookup of one tag would.
  void readRestRules(std::string_view key, std::vector<TagRule>* rules);

  const std::string bytes_;
  MemoryByteSource source_;
  TextScanner scanner_;
  std::string word_;
  std::string value_;
  bool valueCut_ = false;
  std::map<std::pair<PatternKind, std::string>, std::vector<TagRule>> rules_;
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_SETTINGS_FILE_H_
