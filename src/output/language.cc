/*
 * Cuts blanks, tabs and line-end bytes off the end only: "DE\r\n" gives kGerman, while " de"
 * matches nothing and gives nullopt.
 */
#include "output/language.h"

#include "text/text_match.h"

namespace plovix {

std::optional<Language> parseLanguage(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || (text.back() >= 0x09 && text.back() <= 0x0D))) {
    text.remove_suffix(1);
  }
  if (equalsFolded(text, "de")) return Language::kGerman;
  if (equalsFolded(text, "en")) return Language::kEnglish;
  return std::nullopt;
}

}  // namespace plovix
