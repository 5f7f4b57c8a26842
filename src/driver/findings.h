#ifndef PLOVIX_DRIVER_FINDINGS_H_
#define PLOVIX_DRIVER_FINDINGS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_line.h"

namespace plovix {

// One likely mistake the dry run found, at a line of a file.
struct Finding {
  int file;  // 0: the settings file, 1: the input; told in that order
  size_t line;
  std::string message;
};

// The dry run's findings, told in file order as compilers tell theirs.
class Findings {
 public:
  // Notes `message` for line `line` of file `file` (0 settings, 1 input).
  void add(int file, size_t line, std::string message);
  // Writes "NAME:LINE: message" lines, settings file first, each file's
  // findings by line; the names are those of the settings file and input.
  void write(OutputLine* out, std::string_view settingsName, std::string_view inputName);
  // Names file `file` (2 and up: files the input reads in, in turn).
  void nameFile(int file, std::string name);
  // Whether nothing was found.
  bool none() const { return findings_.empty(); }

 private:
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

#endif  // PLOVIX_DRIVER_FINDINGS_H_
