#ifndef PLOVIX_AREA_AREA_READER_H_
#define PLOVIX_AREA_AREA_READER_H_

#include <cstddef>
#include <string>

#include "area/area_definition.h"
#include "text/status.h"

namespace plovix {

// What a cut at a field's room left of its line: passed over with the line,
// so nothing in it starts a definition.
struct LineRest {
  size_t length = 0;  // characters passed over; 0 when nothing was cut
  std::string start;  // the first of them, as many as the reader keeps
};

// Hears of the lines a reader passed over that may have meant more than a
// run takes from them; --check tells them.
class PassedLineListener {
 public:
  virtual ~PassedLineListener() = default;
  // The line `line` begins with the keyword and holds no tag.
  virtual void areaWithoutTag(size_t line) = 0;
  // The line `line`, passed over, held `length` characters after its first
  // word (after the tag, for an area left out: `leftOut`), more than the
  // reader's cut of such a rest.
  virtual void longLinePassed(size_t line, size_t length, bool leftOut) = 0;
  // The line `line` holds a word a run refuses the input over (`refusal`
  // says which and why): a tag (the line then defines no area) or a
  // download path (the area is handed out with an empty path). A run
  // stops before anything is replaced.
  virtual void areaRefused(size_t line, const Status& refusal) = 0;
};

// A reader of one input format that hands out its file areas one at a time,
// in file order, into the one AreaDefinition the run converts.
class AreaReader {
 public:
  virtual ~AreaReader() = default;

  // Finds the next area and reads its tag into `area->tag`; false when the
  // input has no further area.
  virtual bool nextAreaTag(AreaDefinition* area) = 0;
  // Passes over the rest of the area whose tag was just read.
  virtual void skipRestOfLine() = 0;
  // Reads the download path and description of the area whose tag was just
  // read; fields the input lacks stay empty.
  virtual void readRestOfArea(AreaDefinition* area) = 0;
  // A read of the input failed at some point.
  virtual bool readError() const = 0;
  // The first line of the input a run refuses, at its line; ok while the
  // input holds none.
  virtual const Status& refusal() const {
    static const Status kNoRefusal;
    return kNoRefusal;
  }
  // Which file holds the area last found: 0 the input itself, higher an
  // included file, numbered in the order the reader opened them.
  virtual int areaFile() const { return 0; }
  // The line of the area last found.
  virtual size_t areaLine() const = 0;
  // Where the area last found stands among all lines read, counted from 1:
  // its line, where the input is one file.
  virtual size_t areaOrder() const { return areaLine(); }
  // What the description's room left of the line of the area last read.
  virtual const LineRest& descriptionCut() const {
    static const LineRest kNothingCut;
    return kNothingCut;
  }
  // Tells `listener` (null: nobody) of the lines passed over from now on.
  virtual void tellPassedLines(PassedLineListener* /*listener*/) {}
  // Goes back to before the first area, for a second look at the areas;
  // false when the input cannot be read again.
  virtual bool rewind() { return false; }
};

}  // namespace plovix

#endif  // PLOVIX_AREA_AREA_READER_H_
