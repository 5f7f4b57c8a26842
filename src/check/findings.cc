#include "check/findings.h"

#include <utility>

#include "text/cp437.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

void Findings::add(Severity severity, int file, size_t line, std::string message, size_t order) {
  ++counts_[static_cast<size_t>(severity)];
  if (countOnly_) return;
  store_.add(Finding{severity, file, line, order != 0 ? order : line, std::move(message)});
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
  size_t index = static_cast<size_t>(file - 2);
  if (moreNames_.size() <= index) moreNames_.resize(index + 1);
  moreNames_[index] = std::move(name);
}

bool Findings::write(OutputLine* out, std::string_view settingsName, std::string_view inputName,
                     std::string_view areasName) {
  Status read = store_.tellInOrder([&](const Finding& finding) {
    std::string* line = out->startLine();
    if (finding.file == kAreasFile) {
      line->append(areasName);
    } else if (finding.file >= 2) {
      size_t index = static_cast<size_t>(finding.file - 2);
      line->append(index < moreNames_.size() ? moreNames_[index] : std::string());
    } else {
      line->append(finding.file == 0 ? settingsName : inputName);
    }
    line->push_back(':');
    appendDecimal(line, static_cast<int64_t>(finding.line));
    line->append(": ").append(severityWord(finding.severity)).append(": ");
    line->append(finding.message);
    out->endLine();
  });
  // Not a finding of the files: the list above is what could be told.
  if (!read.ok()) {
    out->writeLine("plovix: findings kept in a temporary file could not be read back: " +
                   read.reason());
  }
  return read.ok();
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
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace plovix
