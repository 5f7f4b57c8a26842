#ifndef PLOVIX_TTICK_TTICK_READER_H_
#define PLOVIX_TTICK_TTICK_READER_H_

#include <string>

#include "area/area_definition.h"
#include "area/area_reader.h"
#include "text/text_scanner.h"

namespace plovix {

// Picks the Area definitions out of a TTick configuration in one pass, front
// to back, one area at a time, in constant memory.
class TtickReader : public AreaReader {
 public:
  // Longest rest of a passed-over line read in one piece.
  static constexpr size_t kSkipRoom = 255;

  // Reads `source`, which must outlive the reader.
  explicit TtickReader(ByteSource* source);
  TtickReader(const TtickReader&) = delete;
  TtickReader& operator=(const TtickReader&) = delete;

  // Reads the first bytes ahead; false when the very first read fails.
  bool prime() { return scanner_.prime(); }

  // Finds the next line that starts with Area and reads its tag into
  // `area->tag`; false when the input has no further word.
  bool nextAreaTag(AreaDefinition* area) override;

  // Passes over the rest of the current line (at most 254 characters).
  void skipRestOfLine() override;

  // Reads the download path, the option words and the description of the
  // area whose tag was just read; fields the input lacks stay empty.
  void readRestOfArea(AreaDefinition* area) override;

  // A read of the input failed at some point.
  bool readError() const override { return scanner_.readError(); }

  bool rewind() override {
    scanner_.rewind();
    return !scanner_.failed();
  }

  // The line of the keyword Area of the area last found.
  size_t areaLine() const override { return areaLine_; }
  // The line on which the description of the area last read begins.
  size_t descriptionLine() const override { return descriptionLine_; }

 private:
  // Reads the next word into `area->tag` (empty when the input has ended).
  void readTag(AreaDefinition* area);

  // Option words are passed over, so a longer one need not be stored whole.
  static constexpr size_t kFirstWordStore = 256;

  std::string word_;
  TextScanner scanner_;
  size_t areaLine_ = 0;
  size_t descriptionLine_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_TTICK_TTICK_READER_H_
