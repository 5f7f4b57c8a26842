#ifndef PLOVIX_CHECK_FINDINGS_H_
#define PLOVIX_CHECK_FINDINGS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <limits>

#include "text/output_line.h"

namespace plovix {

// How much a finding matters, most first: the order the report tells them.
enum class Severity {
  kError,    // a run would fail
  kWarning,  // the settings or the input probably do not say what was meant
  kNote,     // a fact about the limits of a program that reads the outputs
};

// One likely mistake the dry run found, at a line of a file.
struct Finding {
  Severity severity;
  int file;  // 0: the settings file, 1: the input, then files it reads in, kAreasFile last
  size_t line;
  size_t order;  // where it stands in its file group: see Findings::add
  std::string message;
};

// Where an area stands among the input's files, as findings place it.
struct AreaPlace {
  int file = 1;  // 1 the input, then the files it reads in
  size_t line = 0;
  size_t order = 0;
};

// The dry run's findings, told as compilers tell theirs: labelled with their
// severity, errors first, then warnings, then notes; within one severity the
// settings file, the input files in the order they are read, the areas file.
class Findings {
 public:
  // The file number of the revival's areas file, told after every input file.
  static constexpr int kAreasFile = std::numeric_limits<int>::max();

  // Keeps every finding.
  Findings() = default;
  // With `countOnly`, add() only counts: a run needs the number alone, and
  // its memory then does not grow with the settings file's mistakes.
  explicit Findings(bool countOnly) : countOnly_(countOnly) {}

  // Notes `message` of `severity` for line `line` of file `file` (0
  // settings, 1 input, 2 and up files the input reads in, kAreasFile the
  // revival's areas file; line 0: the file as a whole). `order` places it
  // among the input files: the count of input lines read before it, so
  // that a cause read first (an include that cannot be read) is told
  // before what follows from it; 0 means its line.
  void add(Severity severity, int file, size_t line, std::string message, size_t order = 0);
  // Writes "NAME:LINE: SEVERITY: message" lines ("NAME: SEVERITY: ..." for
  // line 0) in the order told above; the names are those of the settings
  // file, the input and the areas file.
  void write(OutputLine* out, std::string_view settingsName, std::string_view inputName,
             std::string_view areasName = {});
  // Names file `file` (2 and up: files the input reads in, in turn).
  void nameFile(int file, std::string name);
  // Whether nothing was found.
  bool none() const { return count() == 0; }
  // How many were found.
  size_t count() const { return counts_[0] + counts_[1] + counts_[2]; }
  // How many of `severity` were found.
  size_t count(Severity severity) const { return counts_[static_cast<size_t>(severity)]; }
  // The errors and warnings: what a run tells of, as notes need no action.
  size_t countNeedingAction() const { return count(Severity::kError) + count(Severity::kWarning); }

 private:
  bool countOnly_ = false;
  size_t counts_[3] = {0, 0, 0};
  std::vector<Finding> held_;
  std::vector<std::string> moreNames_;  // of files 2 and up
};

// "error", "warning" or "note".
std::string_view severityWord(Severity severity);

// `text` from a settings file or the input made fit for a report in plain
// ASCII: control bytes as ^X, bytes above 0x7E as `rendering` shows them
// (0x80 to 0x9F, an 8-bit terminal's controls, as "?" but as glyphs).
std::string shownText(std::string_view text, Rendering rendering);

// `text` of a file (a tag, a word, a value) in double quotes, made fit as
// shownText does and cut as messages cut what they quote (quotedContent).
std::string quoted(std::string_view text, Rendering rendering);

// The file name `name` in double quotes, whole, made fit as shownText does.
std::string quotedName(std::string_view name, Rendering rendering);

// "line N", for a finding that points at another line.
std::string lineText(size_t line);

// Whether `path` starts with a DOS drive letter and a colon ("d:").
bool startsWithDriveLetter(std::string_view path);

}  // namespace plovix

#endif  // PLOVIX_CHECK_FINDINGS_H_
