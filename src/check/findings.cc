#include "check/findings.h"

#include <algorithm>
#include <utility>

#include "output/cp437.h"
#include "output/decimal.h"

namespace plovix {

void Findings::add(int file, size_t line, std::string message) {
  ++count_;
  if (countOnly_) return;
  findings_.push_back(Finding{file, line, std::move(message)});
}

void Findings::nameFile(int file, std::string name) {
  size_t index = static_cast<size_t>(file - 2);
  if (moreNames_.size() <= index) moreNames_.resize(index + 1);
  moreNames_[index] = std::move(name);
}

void Findings::write(OutputLine* out, std::string_view settingsName, std::string_view inputName,
                     std::string_view areasName) {
  std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  for (const Finding& finding : findings_) {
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
    line->append(": ");
    line->append(finding.message);
    out->endLine();
  }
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
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

std::string quoted(std::string_view text, Rendering rendering) {
  return "\"" + shownText(text, rendering) + "\"";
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
