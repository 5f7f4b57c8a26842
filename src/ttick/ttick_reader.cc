#include "ttick/ttick_reader.h"

namespace plovix {

TtickReader::TtickReader(ByteSource* source) : scanner_(source) { word_.reserve(kFirstWordStore); }

void TtickReader::readTag(AreaDefinition* area) {
  // A definition cut short keeps no tag of an earlier area.
  area->tag.clear();
  scanner_.readWord(&area->tag);
}

void TtickReader::skipRestOfLine() { scanner_.skipRestOfLine(kSkipRoom); }

bool TtickReader::nextAreaTag(AreaDefinition* area) {
  for (;;) {
    // The line's first word, compared with the keyword without keeping it.
    bool isArea = scanner_.readWordMatching("area");
    if (scanner_.failed()) return false;
    if (isArea) {
      areaLine_ = scanner_.lineNumber();
      readTag(area);
      return true;
    }
    skipRestOfLine();
  }
}

void TtickReader::readRestOfArea(AreaDefinition* area) {
  area->downloadPath.clear();
  scanner_.readWord(&area->downloadPath);
  // The BBS wants the directory without its trailing separator; a path
  // written without one is already in that form and stays whole.
  if (!area->downloadPath.empty() &&
      (area->downloadPath.back() == '\\' || area->downloadPath.back() == '/')) {
    area->downloadPath.pop_back();
  }
  scanner_.skipWhitespace();
  while (scanner_.peekChar() == '-') {
    scanner_.readWord(&word_, kFirstWordStore);
    scanner_.skipWhitespace();
  }
  descriptionLine_ = scanner_.lineNumber();
  scanner_.readRestOfLine(&area->description, AreaDefinition::kDescriptionRoom + 1);
}

}  // namespace plovix
