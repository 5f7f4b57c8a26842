#include "settings/settings_lines.h"

#include "text/byte_constants.h"

namespace plovix {

SettingsLineScanner::SettingsLineScanner(std::string_view text)
    : source_(text), scanner_(&source_) {}

bool SettingsLineScanner::readRest(SettingsLine* line) {
  // A key that ends the file with nothing after it is no line at all.
  scanner_.skipWhitespace();
  if (scanner_.failed()) return false;
  line->restLine = scanner_.lineNumber();
  scanner_.readRestOfLine(&line->rest, kRestStore + 1);
  // Cut when the line goes on past what the rest could hold.
  int after = scanner_.ended() ? TextScanner::kNoChar : scanner_.peekChar();
  line->restCut = after != TextScanner::kNoChar && after != kLineFeed;
  lastCut_ = line->restCut;
  lastLine_ = scanner_.lineNumber();
  return true;
}

bool SettingsLineScanner::next(SettingsLine* line) {
  bool afterCut = lastCut_;
  scanner_.readWord(&line->key, kKeyStore);
  if (scanner_.failed()) return false;
  line->line = scanner_.lineNumber();
  // The remainder of a cut line goes on on the same line.
  line->continues = afterCut && line->line == lastLine_;
  return readRest(line);
}

bool SettingsLineScanner::find(std::string_view key, SettingsLine* line) {
  for (;;) {
    bool afterCut = lastCut_;
    bool matches = scanner_.readWordMatching(key);
    if (scanner_.failed()) return false;
    if (matches) {
      line->key.assign(key);
      line->line = scanner_.lineNumber();
      line->continues = afterCut && line->line == lastLine_;
      return readRest(line);
    }
    // The same steps as readRest, without keeping the text.
    scanner_.skipWhitespace();
    if (scanner_.failed()) return false;
    scanner_.skipRestOfLine(kRestStore + 1);
    int after = scanner_.ended() ? TextScanner::kNoChar : scanner_.peekChar();
    lastCut_ = after != TextScanner::kNoChar && after != kLineFeed;
    lastLine_ = scanner_.lineNumber();
  }
}

}  // namespace plovix
