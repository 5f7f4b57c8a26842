/*
 * Shortens the content first, then replaces byte for byte, so the length stays within kQuoteLimit.
 */
#include "text/message_text.h"

#include "text/byte_classes.h"

namespace plovix {

std::string quotedContent(std::string_view content) {
  bool cut = content.size() > kQuoteLimit;
  // 61 bytes keep 57 and gain three dots; 60 stay whole.
  if (cut) content = content.substr(0, kQuoteLimit - kQuoteCut.size());
  std::string quoted;
  quoted.reserve(content.size() + kQuoteCut.size());
  for (char c : content) quoted.push_back(isControlByte(static_cast<unsigned char>(c)) ? '?' : c);
  if (cut) quoted.append(kQuoteCut);
  return quoted;
}

}  // namespace plovix
