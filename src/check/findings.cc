#include "check/findings.h"

#include <algorithm>
#include <utility>

#include "text/byte_classes.h"
#include "text/cp437.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

namespace {

// The settings file, then the input files as read, then the areas file.
int fileGroup(int file) {
  if (file == 0) return 0;
  return file == Findings::kAreasFile ? 2 : 1;
}

// Whether the report tells `a` before `b`: by severity, then the settings
// file, the input files, the areas file, then by `order`.
bool toldBefore(const Finding& a, const Finding& b) {
  if (a.severity != b.severity) return a.severity < b.severity;
  if (fileGroup(a.file) != fileGroup(b.file)) return fileGroup(a.file) < fileGroup(b.file);
  return a.order < b.order;
}

}  // namespace

void Findings::add(Severity severity, int file, size_t line, std::string message, size_t order) {
  ++counts_[static_cast<size_t>(severity)];
  if (countOnly_) return;
  held_.push_back(Finding{severity, file, line, order != 0 ? order : line, std::move(message)});
}

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  return "note";
}

void Findings::nameFile(int file, std::string name) {
  // File 2 has index 0. Naming file 5 first makes four entries, three of them empty; a number
  // below 2 would wrap to a huge index.
  size_t index = static_cast<size_t>(file - 2);
  if (moreNames_.size() <= index) moreNames_.resize(index + 1);
  moreNames_[index] = std::move(name);
}

void Findings::write(OutputLine* out, std::string_view settingsName, std::string_view inputName,
                     std::string_view areasName) {
  // Stable: findings neither of which comes first keep the order they were
  // found in.
  std::stable_sort(held_.begin(), held_.end(), toldBefore);
  for (const Finding& finding : held_) {
    std::string* line = out->startLine();
    if (finding.file == kAreasFile) {
      line->append(areasName);
    } else if (finding.file >= 2) {
      size_t index = static_cast<size_t>(finding.file - 2);
      line->append(index < moreNames_.size() ? moreNames_[index] : std::string());
    } else {
      line->append(finding.file == 0 ? settingsName : inputName);
    }
    // A finding of the file as a whole has no line.
    if (finding.line != 0) {
      line->push_back(':');
      appendDecimal(line, static_cast<int64_t>(finding.line));
    }
    line->append(": ").append(severityWord(finding.severity)).append(": ");
    line->append(finding.message);
    out->endLine();
  }
  held_ = std::vector<Finding>();
}

std::string shownText(std::string_view text, Rendering rendering) {
  std::string shown;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.push_back('^');
      shown.push_back(byte == 0x7F ? '?' : static_cast<char>(byte + 0x40));
    } else if (byte > 0x7E && rendering == Rendering::kTerminalUtf8) {
      appendCp437AsUtf8(std::string_view(&c, 1), &shown);
    } else if (byte >= 0x80 && byte <= 0x9F) {
      // Taken as is, an 8-bit terminal would read these as controls.
      shown.push_back('?');
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

std::string quoted(std::string_view text, Rendering rendering) {
  bool cut = text.size() > kQuoteLimit;
  std::string shown =
      shownText(cut ? text.substr(0, kQuoteLimit - kQuoteCut.size()) : text, rendering);
  if (cut) shown.append(kQuoteCut);
  return "\"" + shown + "\"";
}

std::string quotedName(std::string_view name, Rendering rendering) {
  return "\"" + shownText(name, rendering) + "\"";
}

std::string lineText(size_t line) {
  std::string text("line ");
  appendDecimal(&text, static_cast<int64_t>(line));
  return text;
}

bool startsWithDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && isAsciiLetter(path[0]);
}

}  // namespace plovix
