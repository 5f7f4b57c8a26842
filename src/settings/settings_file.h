#ifndef PLOVIX_SETTINGS_SETTINGS_FILE_H_
#define PLOVIX_SETTINGS_SETTINGS_FILE_H_

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings_lines.h"
#include "settings/tag_rule.h"
#include "settings/tag_rule_index.h"
#include "text/byte_source.h"
#include "text/text_scanner.h"

namespace plovix {

// Keyed lookups in the settings file. The file is read once, whole, by the
// caller; value lookups scan that copy from its first byte, and each tag
// list is read from it once, in file order, the first time it is asked for.
class SettingsFile {
 public:
  // Longest rest of a line a lookup reads as a value or a passed-over line,
  // with its terminating zero byte.
  static constexpr size_t kRestRoom = SettingsLineScanner::kRestStore + 1;

  // Looks up in `bytes`, the whole content of the settings file.
  explicit SettingsFile(std::string bytes);
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Whether a line's key word matches `key`; then value() is that line's
  // value.
  bool findValue(std::string_view key);

  // After findValue found its key: the value's line went on past the 254
  // characters read, so value() holds only its start.
  bool valueCut() const { return valueCut_; }

  // Copies the value of `key`, or `fallback` when there is none, into
  // `destination`; whether findValue found the key.
  bool getValue(std::string* destination, std::string_view key, std::string_view fallback);

  // The rules of `key` whose pattern is of `kind`, in file order; the first
  // one whose pattern matches a tag answers for that tag. Read on the first
  // call; the list lives as long as this object.
  const std::vector<TagRule>& tagRules(std::string_view key, PatternKind kind);

  // The same rules indexed for first-match lookups of many tags.
  const TagRuleIndex& tagIndex(std::string_view key, PatternKind kind);

  // The value found by the last lookup that found its key.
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
  // The rules of one key and their index, made together on the first ask.
  struct RuleList {
    std::vector<TagRule> rules;
    std::unique_ptr<TagRuleIndex> index;
  };
  // The list of `key`, read on the first call.
  const RuleList& ruleList(std::string_view key, PatternKind kind);

  std::map<std::pair<PatternKind, std::string>, RuleList> rules_;
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_SETTINGS_FILE_H_
