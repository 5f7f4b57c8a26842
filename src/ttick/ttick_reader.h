#ifndef PLOVIX_TTICK_TTICK_READER_H_
#define PLOVIX_TTICK_TTICK_READER_H_

#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "area/area_reader.h"
#include "text/cp437_from_utf8.h"
#include "text/text_scanner.h"

namespace plovix {

// Picks the Area definitions out of a TTick configuration in one pass, front
// to back, one area at a time, in constant memory. A definition is one line:
// no field is taken from the next line, and what a cut leaves of a line is
// passed over with it, so that text from elsewhere (a hub's description)
// cannot start a definition of its own.
class TtickReader : public AreaReader {
 public:
  // A passed-over line whose rest is longer than this is told to the
  // listener: a reading that cut the rest here and went on would take the
  // tail for a line of its own.
  static constexpr size_t kRestPiece = 254;
  // How much of the text a description's cut drops is kept to be told.
  static constexpr size_t kDroppedKept = 40;
  // How much of a UTF-8 description's dropped rest is held, converted, for
  // its count of characters; beyond, the bytes that start one are counted.
  static constexpr size_t kDroppedCounted = 1024;

  // Reads `source`, which must outlive the reader; its descriptions are
  // written in `charset` and converted to code page 437 as they are read.
  explicit TtickReader(ByteSource* source, Charset charset = Charset::kCp437);
  TtickReader(const TtickReader&) = delete;
  TtickReader& operator=(const TtickReader&) = delete;

  // Reads the first bytes ahead; false when the very first read fails.
  bool prime() { return scanner_.prime(); }

  // Finds the next line that starts with Area and holds a tag, and reads the
  // tag into `area->tag`; false when the input has no further word. An Area
  // line without a tag is passed over, and so is one whose tag is longer
  // than AreaDefinition::kWordRoom, which refuses the input.
  bool nextAreaTag(AreaDefinition* area) override;

  // Passes over the rest of the line of the area just found, however long.
  void skipRestOfLine() override { passLine(true); }

  // Reads the download path, the option words and the description of the
  // area whose tag was just read, from its line only; fields the line lacks
  // stay empty. A description past its room (in characters, once
  // converted) is cut and the rest of the line passed over. A download path
  // longer than AreaDefinition::kWordRoom refuses the input and is left empty.
  void readRestOfArea(AreaDefinition* area) override;

  // A read of the input failed at some point.
  bool readError() const override { return scanner_.readError(); }
  // The first tag or download path longer than AreaDefinition::kWordRoom, at its line.
  const Status& refusal() const override { return refusal_; }

  bool rewind() override {
    scanner_.rewind();
    return !scanner_.failed();
  }

  // The line of the keyword Area of the area last found.
  size_t areaLine() const override { return areaLine_; }
  // What the description's cut dropped of the line of the area last read.
  const LineRest& descriptionCut() const override { return descriptionCut_; }
  // Tells `listener` of the Area lines without a tag and the long lines
  // passed over.
  void tellPassedLines(PassedLineListener* listener) override { listener_ = listener; }

 private:
  // Passes over the rest of the current line, telling a long one; `leftOut`:
  // the line of an area left out.
  void passLine(bool leftOut);
  // Whether the current line goes on after what was read of it.
  bool lineGoesOn();
  // Passes over the rest of the description's line, kept for the telling.
  void dropRestOfLine();
  // Reads the next word of the line into `holder`, which stays empty where
  // the word is longer than AreaDefinition::kWordRoom: then the input is refused at the
  // area's line, `what` naming the word. Whether the word was taken.
  bool readBoundedWord(std::string* holder, std::string_view what);
  // Reads the description written in UTF-8 into `area`, converted and cut
  // at its room; what the cut drops is kept for the telling.
  void readUtf8Description(AreaDefinition* area);

  // Option words are passed over, so a longer one need not be stored whole.
  static constexpr size_t kFirstWordStore = 256;

  std::string word_;
  std::string written_;  // a UTF-8 description as written
  std::string dropped_;  // the start of the rest its cut drops
  Charset charset_;
  TextScanner scanner_;
  size_t areaLine_ = 0;
  LineRest descriptionCut_;
  Status refusal_;
  PassedLineListener* listener_ = nullptr;
};

}  // namespace plovix

#endif  // PLOVIX_TTICK_TTICK_READER_H_
