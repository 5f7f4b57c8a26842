#ifndef PLOVIX_CHECK_SETTINGS_FINDINGS_H_
#define PLOVIX_CHECK_SETTINGS_FINDINGS_H_

#include <string_view>

#include "check/findings.h"
#include "settings/settings_file.h"
#include "text/output_line.h"

namespace plovix {

// Notes the likely mistakes of the settings file `settings` as it was read,
// line by line: keys
// no lookup knows, values missing or on the next line, lines of one word
// that hide the next one, keys given twice, file names a run would use
// differently than meant, access levels no access class answers to or that
// end in blanks, colour words MECCA does not know, a firstnr that is no
// whole number, a lineend the run does not know. `meccaList` tells whether the run writes the MECCA
// list, which some of them concern. The rule lists are those read once for the run: a copy of them
// would double what a file of 300,000 rules costs.
void findSettingsMistakes(SettingsFile* settings, bool meccaList, Rendering rendering,
                          Findings* findings);

// How many errors and warnings findSettingsMistakes notes in `settings`;
// notes ask nothing of the sysop and are left out.
size_t countSettingsMistakes(SettingsFile* settings, bool meccaList);

// Whether a MECCA row guarded by `level` can show for some caller: the BBS
// tests only its first letter against the keys of the usual access classes.
bool levelHasClassKey(std::string_view level);

// The message for a level that levelHasClassKey refuses.
std::string levelMessage(std::string_view level, Rendering rendering);

}  // namespace plovix

#endif  // PLOVIX_CHECK_SETTINGS_FINDINGS_H_
