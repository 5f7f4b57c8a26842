#ifndef PLOVIX_SETTINGS_SETTINGS_LINES_H_
#define PLOVIX_SETTINGS_SETTINGS_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_source.h"
#include "text/text_scanner.h"

namespace plovix {

// One line of the settings file as a value lookup reads it.
struct SettingsLine {
  std::string key;         // the line's first word; past kKeyStore bytes only its start
  std::string rest;        // what follows the blanks after it, at most kRestStore bytes
  size_t line = 0;         // the line of the key word
  size_t restLine = 0;     // where the rest starts: a later line than the key's when the key
                           // ended its line, since the blanks after a key are passed over
                           // across line ends
  bool restCut = false;    // the line went on past the rest read: its remainder is read as
                           // a line of its own
  bool continues = false;  // this is such a remainder: its key is no line's first word
};

// Reads the settings file as the value lookups read it, one line after the
// other: a key word, the blanks after it passed over (line ends included),
// then the rest of that line, at most kRestStore bytes. The one reading of
// the settings file's lines: the lookups and --check both go through it.
class SettingsLineScanner {
 public:
  // The longest rest of a line read in one piece.
  static constexpr size_t kRestStore = 254;
  // What is kept of a key word: no key is anywhere near as long.
  static constexpr size_t kKeyStore = 256;

  // Reads `text`, which must outlive the scanner.
  explicit SettingsLineScanner(std::string_view text);
  SettingsLineScanner(const SettingsLineScanner&) = delete;
  SettingsLineScanner& operator=(const SettingsLineScanner&) = delete;

  // Reads the next line into `line`; false at the end. A key that ends the
  // file with nothing at all after it is no line.
  bool next(SettingsLine* line);

  // Passes over the lines up to the first whose key is `key` (A to Z
  // folded), and reads it into `line`; false when no line has it. Lines
  // passed over are read as next() reads them, without keeping them.
  bool find(std::string_view key, SettingsLine* line);

 private:
  // Reads the blanks after a key and the rest of its line into `line`.
  bool readRest(SettingsLine* line);

  MemoryByteSource source_;
  TextScanner scanner_;
  bool lastCut_ = false;  // the line read last went on past its rest
  size_t lastLine_ = 0;   // where the rest read last ended
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_SETTINGS_LINES_H_
