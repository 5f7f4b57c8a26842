/*
 * Builds numbered Area lines by appending to one string; a count of zero leaves it empty.
 */
#include "support/area_lines.h"

namespace plovix {

std::string plainAreaLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string tag = "AREA" + std::to_string(i);
    text += "Area " + tag + " /srv/files/" + tag + "/ Files of area " + tag + "\r\n";
  }
  return text;
}

}  // namespace plovix
