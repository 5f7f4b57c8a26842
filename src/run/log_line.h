#ifndef PLOVIX_RUN_LOG_LINE_H_
#define PLOVIX_RUN_LOG_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// The longest line the log gets, its line end included: a sysop reads a
// run's line whole, however many tags the run numbers.
constexpr size_t kLogLineLimit = 4096;
// The most bytes of a name (of the settings file, of an output) a log line
// holds, so that the names leave room for the rest of the line.
constexpr size_t kLogNameLimit = 255;

// `text`, well-formed UTF-8, within `limit` bytes: a longer one is cut
// before a character and ends in "...".
std::string cutLogText(std::string text, size_t limit);

// One list of tags of a log line ("; new: A 100, B 101"), made in `room`
// bytes at most: its items in full, in order, while they fit, then the
// count of the rest ("A 100 and 9,999,900 more", or "3 tags" where not
// even the first fits). An item that does not fit is taken
// back as soon as it outgrows the room, so no list is ever made longer
// than its room and a part.
class LogList {
 public:
  // A list under `title` ("; new: ") within `room` bytes.
  LogList(std::string_view title, size_t room);

  // Begins the next item; false once an item did not fit: then this one
  // is only counted, and nothing is added to it or ended.
  bool startItem();
  // Adds `part` to the item begun.
  void add(std::string_view part);
  // Ends the item begun: kept where it fits, else taken back and counted.
  void endItem();

  // The list so far with the count of the items not shown; empty when it
  // had no item.
  std::string text() const;

 private:
  std::string text_;
  size_t room_;
  size_t itemStart_ = 0;  // where the item begun starts in text_
  size_t shown_ = 0;
  size_t counted_ = 0;     // items not shown
  bool outgrown_ = false;  // the item begun does not fit
};

}  // namespace plovix

#endif  // PLOVIX_RUN_LOG_LINE_H_
