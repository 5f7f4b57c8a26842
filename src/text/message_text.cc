#include "text/message_text.h"

namespace plovix {

std::string quotedContent(std::string_view content) {
  bool cut = content.size() > kQuoteLimit;
  if (cut) content = content.substr(0, kQuoteLimit - kQuoteCut.size());
  std::string quoted;
  quoted.reserve(content.size() + kQuoteCut.size());
  for (char c : content) {
    unsigned char byte = static_cast<unsigned char>(c);
    quoted.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  if (cut) quoted.append(kQuoteCut);
  return quoted;
}

}  // namespace plovix
