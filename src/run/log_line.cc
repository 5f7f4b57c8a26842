#include "run/log_line.h"

#include "text/decimal.h"

namespace plovix {

namespace {

// What ends a text that was cut.
constexpr std::string_view kCut = "...";
// The count after the items shown: " and ", up to 26 characters of a
// grouped number, " more".
constexpr size_t kCountRoom = 5 + 26 + 5;

}  // namespace

std::string cutLogText(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit - kCut.size();
  // A byte 10xxxxxx goes on a character that starts before it.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text.append(kCut);
}

LogList::LogList(std::string_view title, size_t room) : text_(title), room_(room) {}

bool LogList::startItem() {
  if (counted_ > 0) {
    ++counted_;
    return false;
  }
  itemStart_ = text_.size();
  outgrown_ = false;
  if (shown_ > 0) text_.append(", ");
  return true;
}

void LogList::add(std::string_view part) {
  if (outgrown_) return;
  text_.append(part);
  // Room is kept for the count that may have to follow.
  outgrown_ = text_.size() + kCountRoom > room_;
}

void LogList::endItem() {
  if (!outgrown_) {
    ++shown_;
    return;
  }
  text_.resize(itemStart_);
  counted_ = 1;
}

std::string LogList::text() const {
  if (shown_ == 0 && counted_ == 0) return "";
  std::string text = text_;
  if (counted_ > 0 && shown_ > 0) {
    text.append(" and ");
    appendGroupedDecimal(&text, counted_);
    text.append(" more");
  } else if (counted_ > 0) {
    appendGroupedDecimal(&text, counted_);
    text.append(counted_ == 1 ? " tag" : " tags");
  }
  return text;
}

}  // namespace plovix
