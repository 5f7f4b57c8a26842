#include "ttick/ttick_reader.h"

#include <utility>

#include "text/byte_constants.h"
#include "text/decimal.h"

namespace plovix {

TtickReader::TtickReader(ByteSource* source) : scanner_(source) {
  word_.reserve(kFirstWordStore);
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
  scanner_.readWordOnLine(holder, kWordRoom + 1);
  if (holder->size() <= kWordRoom) return true;
  holder->clear();
  Status refused =
      Status::failure(std::string(what) + " longer than " + sizeText(kWordRoom)).atLine(areaLine_);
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
  scanner_.readRestOfLine(&area->description, AreaDefinition::kDescriptionRoom + 1);
  // Cut when the line goes on past what the description could hold.
  int next = scanner_.ended() ? TextScanner::kNoChar : scanner_.peekChar();
  if (next != TextScanner::kNoChar && next != kLineFeed) dropRestOfLine();
}

void TtickReader::dropRestOfLine() {
  descriptionCut_.length = scanner_.passRestOfLine(&descriptionCut_.start, kDroppedKept + 1);
}

}  // namespace plovix
