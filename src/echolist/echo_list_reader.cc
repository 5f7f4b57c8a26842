#include "echolist/echo_list_reader.h"

#include "area/area_definition.h"
#include "text/text_match.h"

namespace plovix {

namespace {

constexpr std::string_view kReadFailure = "read failed";

// Lists open with headers and close with totals behind these marks.
bool startsComment(char first) { return first == ';' || first == '%' || first == '#'; }

bool allDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

Status EchoListReader::prime() {
  return scanner_.prime() ? Status() : Status::failure(std::string(kReadFailure));
}

Status EchoListReader::status() const {
  return scanner_.readError() ? Status::failure(std::string(kReadFailure)) : Status();
}

bool EchoListReader::next(EchoListEntry* entry) {
  for (;;) {
    // Blank lines pass with the blanks before the first word. One byte past
    // the room tells a tag longer than any area's without holding it.
    scanner_.readWord(&firstWord_, AreaDefinition::kWordRoom + 1);
    if (scanner_.failed()) return false;
    size_t line = scanner_.lineNumber();
    bool usable = readLine(entry);
    window_.finishLine();
    if (usable) {
      entry->line = line;
      return true;
    }
  }
}

bool EchoListReader::readLine(EchoListEntry* entry) {
  // Empty when a NUL starts the line: no tag.
  if (firstWord_.empty() || startsComment(firstWord_[0])) return false;
  // The keyword wins over a plain list's tag of the same name, which no
  // network gives an echo.
  bool areaForm = equalsFolded(firstWord_, "area");
  if (areaForm) {
    // Empty where the line ends after the keyword: nothing to describe.
    scanner_.readWordOnLine(&entry->tag, AreaDefinition::kWordRoom + 1);
    if (entry->tag.empty()) return false;
  } else {
    entry->tag.swap(firstWord_);
  }
  // A tag longer than any area's describes none.
  if (entry->tag.size() > AreaDefinition::kWordRoom) return false;
  window_.start();
  window_.skipBlanks();
  if (areaForm) {
    passAreaMarks();
  } else {
    // The plain lists' separator is a word of its own: "-Text" and "- " at
    // the end of a line are text, and a word of digits is text here, since
    // only the Area form has a level.
    bool whole;
    if (window_.word(1, &whole) == "-" && whole) {
      window_.pass(1);
      window_.skipBlanks();
    }
  }
  return readDescription(&entry->description);
}

// Each mark is optional, in this order only, and taken greedily: a word of
// digits right after the tag is the level even when nothing follows it (the
// RAID form writes one on every line), and a word holding "!" right after
// the tag or the level is the flags, wherever the "!" stands in it. Later
// words are the description whatever they hold.
void EchoListReader::passAreaMarks() {
  bool whole;
  std::string_view word = window_.word(kMarkRoom, &whole);
  if (whole && allDigits(word)) {
    window_.pass(word.size());
    window_.skipBlanks();
    word = window_.word(kMarkRoom, &whole);
  }
  if (whole && word.find('!') != std::string_view::npos) {
    window_.pass(word.size());
    window_.skipBlanks();
  }
}

bool EchoListReader::readDescription(std::string* description) {
  std::string_view text = window_.text(kDescriptionRead);
  description->assign(text.data(), text.size());
  // Blanks that end the line are layout. Where text goes on past what is
  // kept, the blanks kept are inside the description and stay.
  if (window_.onlyBlanksAfter(text.size())) {
    while (!description->empty() &&
           TextScanner::isWhitespace(static_cast<unsigned char>(description->back()))) {
      description->pop_back();
    }
  }
  return !description->empty();
}

}  // namespace plovix
