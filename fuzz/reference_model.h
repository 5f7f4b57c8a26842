#ifndef PLOVIX_FUZZ_REFERENCE_MODEL_H_
#define PLOVIX_FUZZ_REFERENCE_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plovix {

// A second, deliberately plain implementation of the reading rules over
// bytes held in memory, written from the file formats alone: the fuzzers
// compare the program with it. It keeps every word whole and the whole file
// in memory, which the program must not do; speed and memory do not matter
// here, only being obviously right.
class ReferenceScanner {
 public:
  static constexpr int kNoChar = -1;

  explicit ReferenceScanner(std::string_view fileBytes);

  void rewind();
  void readWord(std::string* holder);
  void skipWhitespace();
  int peekChar();
  // At most `room` - 1 characters, the line end left in place.
  void readRest(std::string* holder, size_t room);
  bool failed() const { return failed_; }

 private:
  bool stopped();

  std::string text_;  // the file as read: CRs and a final Ctrl-Z gone
  size_t at_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// The settings lookups.
class ReferenceSettings {
 public:
  explicit ReferenceSettings(std::string_view fileBytes) : scanner_(fileBytes) {}

  int findValue(std::string_view key);
  int findTagValue(std::string_view key, std::string_view tag);
  int findTag(std::string_view key, std::string_view tag);
  const std::string& value() const { return value_; }

 private:
  ReferenceScanner scanner_;
  std::string word_;
  std::string value_;
};

// One converted area as the outputs must show it.
struct ReferenceArea {
  int64_t number;
  std::string accessLevel;
  std::string tag;
  std::string downloadPath;
  std::string description;
};

// The areas the conversion of `ttickBytes` under `settingsBytes` converts,
// in order, with their numbers, levels and fields.
std::vector<ReferenceArea> referenceAreas(std::string_view settingsBytes,
                                          std::string_view ttickBytes);

}  // namespace plovix

#endif  // PLOVIX_FUZZ_REFERENCE_MODEL_H_
