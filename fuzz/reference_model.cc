/*
 * Turns the raw bytes of a settings file and a TTick configuration into the ordered list of
 * converted areas. Both texts pass through asText first. Each settings lookup rewinds one scanner
 * and reads from the top, and the first matching line wins. The configuration is cut into lines
 * instead, and its area lines are combined with the lookups' answers. The lookups share a word
 * buffer and a value buffer, so a found value must be copied before another lookup overwrites it.
 */
#include "fuzz/reference_model.h"

#include <algorithm>
#include <limits>

namespace plovix {

namespace {

// A line feed counts as a blank, so a skip in ReferenceScanner can cross into later lines, while
// LineCursor is handed lines that hold none.
bool isBlank(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return byte == 0x20 || byte == 0x09 || byte == 0x0A || byte == 0x0B || byte == 0x0C ||
         byte == 0x0D;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// An empty pattern matches nothing, which also keeps back() off an empty view. Only a final '*' is
// a wildcard: "OS2*" covers "os2util", and a lone "*" covers every tag.
bool matches(std::string_view pattern, std::string_view tag) {
  if (pattern.empty()) return false;
  if (pattern.back() != '*') return sameFolded(pattern, tag);
  size_t prefix = pattern.size() - 1;
  return tag.size() >= prefix && sameFolded(pattern.substr(0, prefix), tag.substr(0, prefix));
}

// A text ends at its first NUL byte.
std::string upToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// Clamps to the int32_t range. Digits are ignored once value is above the maximum, so the 64-bit
// sum cannot overflow: "99999999999" stops at 9999999999 and returns 2147483647. Text without a
// leading number gives 0.
int32_t firstNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The file as read: the byte-order mark, a final Ctrl-Z and every CR gone.
std::string asText(std::string_view fileBytes) {
  // A UTF-8 byte-order mark counts only as the file's first three raw bytes.
  if (fileBytes.substr(0, 3) == "\xEF\xBB\xBF") fileBytes.remove_prefix(3);
  // Only the file's very last raw byte counts as the old end-of-file mark.
  if (!fileBytes.empty() && fileBytes.back() == '\x1A') fileBytes.remove_suffix(1);
  std::string text;
  for (char c : fileBytes) {
    if (c != '\r') text.push_back(c);
  }
  return text;
}

// One line of a TTick configuration, read word by word; nothing of it
// reaches past its end.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : line_(line) {}

  void skipBlanks() {
    while (at_ < line_.size() && isBlank(line_[at_])) ++at_;
  }
  // The next word, empty when the line has none.
  std::string word() {
    skipBlanks();
    size_t start = at_;
    while (at_ < line_.size() && !isBlank(line_[at_])) ++at_;
    return upToNul(line_.substr(start, at_ - start));
  }
  bool startsOptionWord() const { return at_ < line_.size() && line_[at_] == '-'; }
  // The first `count` characters from here.
  std::string rest(size_t count) const { return upToNul(line_.substr(at_, count)); }

 private:
  std::string_view line_;
  size_t at_ = 0;
};

}  // namespace

ReferenceScanner::ReferenceScanner(std::string_view fileBytes) : text_(asText(fileBytes)) {}

void ReferenceScanner::rewind() {
  at_ = 0;
  ended_ = false;
  failed_ = false;
}

// The end comes in two steps: a read that reaches the last byte sets only ended_ and still counts,
// and the next read fails here.
bool ReferenceScanner::stopped() {
  if (ended_ || failed_) failed_ = true;
  return failed_;
}

// When nothing can be read the holder keeps its old text, so callers must look at failed() before
// using it.
void ReferenceScanner::readWord(std::string* holder) {
  if (stopped()) return;
  while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  if (at_ == text_.size()) {
    ended_ = failed_ = true;
    return;
  }
  size_t start = at_;
  while (at_ < text_.size() && !isBlank(text_[at_])) ++at_;
  *holder = upToNul(std::string_view(text_).substr(start, at_ - start));
  if (at_ == text_.size()) ended_ = true;
}

void ReferenceScanner::skipWhitespace() {
  if (stopped()) return;
  while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  if (at_ == text_.size()) ended_ = true;
}

int ReferenceScanner::peekChar() {
  if (stopped() || at_ == text_.size()) return kNoChar;
  return static_cast<unsigned char>(text_[at_]);
}

// Clears the holder even when the read fails, unlike readWord. A room of 255 gives at most 254
// characters; the remainder of a longer line is then read as further words.
void ReferenceScanner::readRest(std::string* holder, size_t room) {
  holder->clear();
  if (stopped()) return;
  if (at_ == text_.size()) {
    ended_ = failed_ = true;
    return;
  }
  size_t start = at_;
  while (at_ < text_.size() && text_[at_] != '\n' && at_ - start + 1 < room) ++at_;
  *holder = upToNul(std::string_view(text_).substr(start, at_ - start));
  if (at_ == text_.size()) ended_ = true;
}

// The skip after the key can cross line ends, so a key alone on its line takes the next non-blank
// line as its value. A miss leaves value_ as it was.
int ReferenceSettings::findValue(std::string_view key) {
  scanner_.rewind();
  scanner_.readWord(&word_);
  scanner_.skipWhitespace();
  while (!scanner_.failed()) {
    if (sameFolded(word_, key)) {
      // A key whose line end is the file's last byte has an empty value.
      scanner_.readRest(&value_, 255);
      return 0;
    }
    scanner_.readRest(&word_, 255);
    scanner_.readWord(&word_);
    scanner_.skipWhitespace();
  }
  return 1;
}

int ReferenceSettings::findTagValue(std::string_view key, std::string_view tag) {
  scanner_.rewind();
  scanner_.readWord(&word_);
  while (!scanner_.failed()) {
    if (sameFolded(word_, key)) {
      scanner_.skipWhitespace();
      scanner_.readWord(&word_);
      // Taken before the next skip, which fails if the pattern was the file's last word. After a
      // failed read word_ still holds the key, which must not be tried as a pattern.
      bool patternRead = !scanner_.failed();
      scanner_.skipWhitespace();
      if (patternRead && matches(word_, tag)) {
        scanner_.readRest(&value_, 255);
        return 0;
      }
    }
    scanner_.readRest(&word_, 255);
    scanner_.readWord(&word_);
  }
  return 1;
}

int ReferenceSettings::findTag(std::string_view key, std::string_view tag) {
  scanner_.rewind();
  scanner_.readWord(&word_);
  while (!scanner_.failed()) {
    if (sameFolded(word_, key)) {
      scanner_.skipWhitespace();
      // The rest of the line, trailing blanks included, is the pattern; a failed read leaves it
      // empty, so it matches nothing.
      scanner_.readRest(&word_, 255);
      if (matches(word_, tag)) return 0;
    } else {
      scanner_.readRest(&word_, 255);
    }
    scanner_.readWord(&word_);
  }
  return 1;
}

std::vector<ReferenceArea> referenceAreas(std::string_view settingsBytes,
                                          std::string_view ttickBytes) {
  ReferenceSettings settings(settingsBytes);
  std::string defaultLevel =
      settings.findValue("defaultpriv") == 0 ? settings.value() : std::string("Disgrace");
  // Held in 64 bits so that counting on from 2147483647 does not overflow.
  int64_t number = firstNumber(settings.findValue("firstnr") == 0 ? settings.value() : "100");

  std::vector<ReferenceArea> areas;
  // A definition is one line: a field the line lacks is empty, and nothing
  // after a cut starts a definition.
  std::string text = asText(ttickBytes);
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    LineCursor line(std::string_view(text).substr(at, end - at));
    at = end + 1;
    if (!sameFolded(line.word(), "area")) continue;
    ReferenceArea area{number, defaultLevel, line.word(), {}, {}};
    // Leaving before ++number means a skipped area uses up no number: starting at 100 with the
    // second of three areas skipped, the others get 100 and 101.
    if (area.tag.empty() || settings.findTag("SKIP", area.tag) == 0) continue;
    if (settings.findTagValue("Priv", area.tag) == 0) area.accessLevel = settings.value();
    area.downloadPath = line.word();
    if (!area.downloadPath.empty() &&
        (area.downloadPath.back() == '\\' || area.downloadPath.back() == '/')) {
      area.downloadPath.pop_back();
    }
    line.skipBlanks();
    while (line.startsOptionWord()) {
      line.word();
      line.skipBlanks();
    }
    area.description = line.rest(97);
    areas.push_back(area);
    ++number;
  }
  return areas;
}

}  // namespace plovix
