#include "ttick/ttick_reader.h"

#include <utility>

#include "text/byte_constants.h"
#include "text/decimal.h"

namespace plovix {

TtickReader::TtickReader(ByteSource* source, Charset charset)
    : charset_(charset), scanner_(source) {
  word_.reserve(kFirstWordStore);
  if (charset_ == Charset::kUtf8) written_.reserve(AreaDefinition::kDescriptionRead + 1);
  descriptionCut_.start.reserve(kDroppedKept);
}

void TtickReader::passLine(bool leftOut) {
  size_t length = scanner_.passRestOfLine();
  if (length > kRestPiece && listener_ != nullptr) {
    listener_->longLinePassed(scanner_.lineNumber(), length, leftOut);
  }
}

bool TtickReader::nextAreaTag(AreaDefinition* area) {
  for (;;) {
    // The line's first word, compared with the keyword without keeping it.
    bool isArea = scanner_.readWordMatching("area");
    if (scanner_.failed()) return false;
    if (isArea) {
      areaLine_ = scanner_.lineNumber();
      // Empty also where the line ends after the keyword, or the tag begins
      // with a NUL byte: no area has an empty tag.
      if (!readBoundedWord(&area->tag, "tag")) {
        // Told as the refusal it is, not again as a long line.
        scanner_.passRestOfLine();
        continue;
      }
      if (!area->tag.empty()) return true;
      if (listener_ != nullptr) listener_->areaWithoutTag(areaLine_);
    }
    passLine(false);
  }
}

bool TtickReader::readBoundedWord(std::string* holder, std::string_view what) {
  // One byte past the room tells a longer word without holding it.
  scanner_.readWordOnLine(holder, AreaDefinition::kWordRoom + 1);
  if (holder->size() <= AreaDefinition::kWordRoom) return true;
  holder->clear();
  Status refused =
      Status::failure(std::string(what) + " longer than " + sizeText(AreaDefinition::kWordRoom))
          .atLine(areaLine_);
  if (listener_ != nullptr) listener_->areaRefused(areaLine_, refused);
  if (refusal_.ok()) refusal_ = std::move(refused);
  return false;
}

void TtickReader::readRestOfArea(AreaDefinition* area) {
  readBoundedWord(&area->downloadPath, "download path");
  // The BBS wants the directory without its trailing separator; a path
  // written without one is already in that form and stays whole.
  if (!area->downloadPath.empty() &&
      (area->downloadPath.back() == '\\' || area->downloadPath.back() == '/')) {
    area->downloadPath.pop_back();
  }
  scanner_.skipBlanksOnLine();
  while (scanner_.peekChar() == '-') {
    scanner_.readWordOnLine(&word_, kFirstWordStore);
    scanner_.skipBlanksOnLine();
  }
  descriptionCut_.length = 0;
  area->descriptionReplaced = false;
  if (charset_ == Charset::kUtf8) {
    readUtf8Description(area);
    return;
  }
  scanner_.readRestOfLine(&area->description, AreaDefinition::kDescriptionRoom + 1);
  // Cut when the line goes on past what the description could hold.
  if (lineGoesOn()) dropRestOfLine();
}

bool TtickReader::lineGoesOn() {
  int next = scanner_.ended() ? TextScanner::kNoChar : scanner_.peekChar();
  return next != TextScanner::kNoChar && next != kLineFeed;
}

void TtickReader::dropRestOfLine() {
  descriptionCut_.length = scanner_.passRestOfLine(&descriptionCut_.start, kDroppedKept + 1);
}

// Read as far as a whole description can take, converted, and then cut:
// the cut counts characters, not the bytes they were written in.
void TtickReader::readUtf8Description(AreaDefinition* area) {
  scanner_.readRestOfLine(&written_, AreaDefinition::kDescriptionRead + 1);
  area->description.clear();
  Cp437Conversion met =
      appendCp437FromUtf8(written_, AreaDefinition::kDescriptionRoom, &area->description);
  area->descriptionReplaced = met.replaced;
  bool goesOn = lineGoesOn();
  if (met.used == written_.size() && !goesOn) return;
  // What the cut drops is told as the lists would show it: converted, its
  // characters counted (past kDroppedCounted bytes by the bytes that start
  // one).
  written_.erase(0, met.used);
  size_t rest = 0;  // characters of the rest past what was kept of it
  if (goesOn) {
    scanner_.passRestOfLine(&dropped_, kDroppedCounted + 1, &rest);
    written_ += dropped_;
  }
  descriptionCut_.start.clear();
  appendCp437FromUtf8(written_, kDroppedKept, &descriptionCut_.start);
  descriptionCut_.length = utf8CharacterCount(written_) + rest;
}

}  // namespace plovix
