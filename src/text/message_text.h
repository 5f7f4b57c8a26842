#ifndef PLOVIX_TEXT_MESSAGE_TEXT_H_
#define PLOVIX_TEXT_MESSAGE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// The most bytes of a file's content a message quotes: enough to tell a
// tag or a word, too few to carry a file's secrets into a log.
constexpr size_t kQuoteLimit = 60;
// What ends a quote that had to be cut.
constexpr std::string_view kQuoteCut = "...";

// `content` (bytes a file gave: a tag, a word, a line) fit to stand in a
// message: every control byte (below 0x20, and DEL) as "?", and a text
// longer than kQuoteLimit bytes cut so that it ends in kQuoteCut within
// the limit. File names the settings give are quoted whole instead.
std::string quotedContent(std::string_view content);

}  // namespace plovix

#endif  // PLOVIX_TEXT_MESSAGE_TEXT_H_
