#ifndef PLOVIX_OUTPUT_LANGUAGE_H_
#define PLOVIX_OUTPUT_LANGUAGE_H_

#include <optional>
#include <string_view>

namespace plovix {

// The language of the texts callers and the sysop read: German as the
// classic program wrote them, or English.
enum class Language { kGerman, kEnglish };

// The language setting's text as a language: "de" or "en" in any case,
// blanks at its end ignored; nullopt for anything else.
std::optional<Language> parseLanguage(std::string_view text);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_LANGUAGE_H_
