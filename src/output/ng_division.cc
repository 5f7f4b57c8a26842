/*
 * Checks a division key and builds the table text that declares the division; ngDivisionTable()
 * does not check the key itself.
 */
#include "output/ng_division.h"

#include "output/areas_file_text.h"
#include "text/byte_classes.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

Status checkNgDivisionKey(std::string_view key) {
  // The key comes from the settings file; the message may reach a terminal.
  std::string shown = "\"" + quotedContent(key) + "\"";
  // Comes first because key[0] below needs at least one byte.
  if (key.empty()) return Status::failure("the key is empty");
  // Counts bytes: a key of 8 passes, one of 9 is refused.
  if (key.size() > kNgDivisionKeyRoom) {
    std::string reason = "key " + shown + " is longer than ";
    appendDecimal(&reason, static_cast<int64_t>(kNgDivisionKeyRoom));
    return Status::failure(reason + " characters");
  }
  if (!isAsciiLetter(key[0]))
    return Status::failure("key " + shown + " does not start with a letter");
  for (char c : key) {
    if (!isAsciiLetter(c) && !isDigit(c) && c != '_' && c != '-') {
      return Status::failure("key " + shown +
                             " holds a character other than a letter, digit, \"_\" or \"-\"");
    }
  }
  return Status();
}

// The key serves as both name and key of the division.
std::string ngDivisionTable(std::string_view key, std::string_view description, size_t width) {
  std::string table("\n[[division]]\nname = ");
  appendTomlString(key, &table);
  table.append("\nkey = ");
  appendTomlString(key, &table);
  table.append("\ndescription = ");
  // The text is cut before it is quoted, so the quotes do not count towards `width`.
  appendTomlString(ngSafeText(description, width), &table);
  table.append("\nacs = \"\"\ndisplay_file = \"\"\nlevel = 0\n");
  return table;
}

}  // namespace plovix
