#ifndef PLOVIX_ECHOLIST_ECHO_LIST_READER_H_
#define PLOVIX_ECHOLIST_ECHO_LIST_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "echolist/line_window.h"
#include "text/byte_source.h"
#include "text/status.h"
#include "text/text_scanner.h"

namespace plovix {

// One line of a file-echo list that gives a tag a description.
struct EchoListEntry {
  std::string tag;          // as written; a NUL ends it, as it ends every word
  std::string description;  // as written, never empty; see EchoListReader
  size_t line = 0;          // the line's number, counted from 1
};

// Reads a file network's list of its file echoes, one usable line at a
// time, front to back, in memory bounded by its longest tag. A line is
// `Area TAG [LEVEL] [FLAGS] DESCRIPTION` (FILEBONE.NA and the RAID lists:
// the keyword in any case, LEVEL a word of digits, FLAGS a word holding
// "!") or `TAG [-] DESCRIPTION` (the plain lists). The input is read as
// every input is: CR dropped, a final Ctrl-Z dropped.
class EchoListReader {
 public:
  // What is kept of a description as written: enough for a whole
  // description however it is converted.
  static constexpr size_t kDescriptionRead = AreaDefinition::kDescriptionRead;
  // A longer word is never a level or flags but the description's start:
  // marks are short codes, and a word that long is text.
  static constexpr size_t kMarkRoom = 64;

  // Reads `source`, which must outlive the reader.
  explicit EchoListReader(ByteSource* source) : scanner_(source), window_(&scanner_) {}
  EchoListReader(const EchoListReader&) = delete;
  EchoListReader& operator=(const EchoListReader&) = delete;

  // Reads the first bytes ahead; a failure when that first read fails.
  Status prime();

  // Reads the next line that gives a tag a description into `entry`: the
  // rest of the line after the tag and its marks, without trailing blanks,
  // tabs, VT and FF, a NUL ending it, at most kDescriptionRead bytes; false
  // at the end of the list or of what could be read.
  bool next(EchoListEntry* entry);

  // A failure when a read of the list failed at some point; the source
  // itself tells why (an OpenFile's failure()).
  Status status() const;

 private:
  // Reads the line whose first word the scanner just read; false when it
  // gives no tag a description.
  bool readLine(EchoListEntry* entry);
  // Passes the level and the flags of an Area line, where it has them.
  void passAreaMarks();
  // Reads the description at the window's cursor; false when it is empty.
  bool readDescription(std::string* description);

  TextScanner scanner_;
  LineWindow window_;
  std::string firstWord_;
};

}  // namespace plovix

#endif  // PLOVIX_ECHOLIST_ECHO_LIST_READER_H_
