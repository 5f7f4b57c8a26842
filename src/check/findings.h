#ifndef PLOVIX_CHECK_FINDINGS_H_
#define PLOVIX_CHECK_FINDINGS_H_

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_line.h"

namespace plovix {

// One likely mistake the dry run found, at a line of a file.
struct Finding {
  int file;  // 0: the settings file, 1: the input, then files it reads in, kAreasFile last
  size_t line;
  std::string message;
};

// The dry run's findings, told in file order as compilers tell theirs.
class Findings {
 public:
  // The file number of the revival's areas file, told after every input file.
  static constexpr int kAreasFile = std::numeric_limits<int>::max();

  Findings() = default;
  // With `countOnly`, add() only counts: a run needs the number alone, and
  // its memory then does not grow with the settings file's mistakes.
  explicit Findings(bool countOnly) : countOnly_(countOnly) {}

  // Notes `message` for line `line` of file `file` (0 settings, 1 input,
  // 2 and up files the input reads in, kAreasFile the revival's areas file).
  void add(int file, size_t line, std::string message);
  // Writes "NAME:LINE: message" lines, settings file first, each file's
  // findings by line, then the files the input reads in and the areas file;
  // the names are those of the settings file, the input and the areas file.
  void write(OutputLine* out, std::string_view settingsName, std::string_view inputName,
             std::string_view areasName = {});
  // Names file `file` (2 and up: files the input reads in, in turn).
  void nameFile(int file, std::string name);
  // Whether nothing was found.
  bool none() const { return count_ == 0; }
  // How many were found.
  size_t count() const { return count_; }

 private:
  bool countOnly_ = false;
  size_t count_ = 0;
  std::vector<Finding> findings_;
  std::vector<std::string> moreNames_;  // of files 2 and up
};

// `text` from a settings file or the input made fit for a report in plain
// ASCII: control bytes as ^X, bytes above 0x7E as `rendering` shows them.
std::string shownText(std::string_view text, Rendering rendering);

// `text` in double quotes, made fit as shownText does.
std::string quoted(std::string_view text, Rendering rendering);

// "line N", for a finding that points at another line.
std::string lineText(size_t line);

// Whether `path` starts with a DOS drive letter and a colon ("d:").
bool startsWithDriveLetter(std::string_view path);

}  // namespace plovix

#endif  // PLOVIX_CHECK_FINDINGS_H_
