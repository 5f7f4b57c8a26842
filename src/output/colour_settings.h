#ifndef PLOVIX_OUTPUT_COLOUR_SETTINGS_H_
#define PLOVIX_OUTPUT_COLOUR_SETTINGS_H_

#include <string>

namespace plovix {

// The five MECCA colour texts, each used verbatim inside a colour token.
struct ColourSettings {
  std::string bordercol;  // frame, rules and column separators
  std::string textcol;    // title, headings and the credit
  std::string nrcol;      // area numbers
  std::string tagcol;     // area tags
  std::string desccol;    // descriptions
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_COLOUR_SETTINGS_H_
