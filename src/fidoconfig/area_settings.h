#ifndef PLOVIX_FIDOCONFIG_AREA_SETTINGS_H_
#define PLOVIX_FIDOCONFIG_AREA_SETTINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/status.h"

namespace plovix {

class HuskyNode;

// Which kind of area a set of options is read for: the library allows
// some options only for echo areas, others only for file areas.
// EchoAreaDefaults and AreaGroupDefaults are read as echo areas, and so is
// a FileArea whose name a group with defaults matches; one matched by a
// group without defaults is neither.
enum class AreaKind { kEcho, kFile, kNeither };

// What a set of area options (an area's own, or defaults) gives, as far as
// it decides which file areas store files and which lines the library
// refuses.
struct AreaSettings {
  // How links subscribe by default; only one -r or -w may be given.
  enum class Subscribing { kReadWrite, kReadOnly, kWriteOnly };
  bool passthrough = false;
  Subscribing subscribing = Subscribing::kReadWrite;
  bool hasDescription = false;
  std::string description;
  std::vector<int> downlinks;  // links subscribed, by HuskyNode index
};

// The words of a line, split on blanks and tabs only, as the library does.
class AreaWords {
 public:
  explicit AreaWords(std::string_view text) : text_(text) {}
  // The next word; false when there is none.
  bool next(std::string_view* word);
  // Where the next word is looked for, and moving it on.
  size_t position() const { return position_; }
  void moveTo(size_t position) { position_ = position; }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// Reads the option `option` (the word after its dash) of an area of kind
// `kind`, and its argument from `words`, into `settings`; the -d text goes
// to `settings->description` only `withDescription`. Fails, with the
// library's reason, where the library refuses it.
Status readAreaOption(std::string_view option, AreaKind kind, const HuskyNode& node,
                      bool withDescription, AreaWords* words, AreaSettings* settings);

// A link address or a mask of them as the library tells them: a digit or
// '*' first, then a ':' and later a '/'.
bool isLinkWord(std::string_view word);
// One of the options a link named on an area line may take: -r -w -mn -def.
bool isLinkOption(std::string_view word);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_AREA_SETTINGS_H_
