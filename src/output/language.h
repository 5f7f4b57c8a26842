#ifndef PLOVIX_OUTPUT_LANGUAGE_H_
#define PLOVIX_OUTPUT_LANGUAGE_H_

namespace plovix {

// The language of the texts callers and the sysop read: German as the
// classic program wrote them, or English.
enum class Language { kGerman, kEnglish };

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_LANGUAGE_H_
