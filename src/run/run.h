#ifndef PLOVIX_RUN_RUN_H_
#define PLOVIX_RUN_RUN_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "os/env.h"
#include "settings/settings_file.h"
#include "text/output_line.h"

namespace plovix {

// How many errors and warnings the dry run would tell of the run's settings
// `settings`, whose rule lists it reads where the run has them.
using FindingsCounter = size_t (*)(SettingsFile* settings, bool meccaList);

// One conversion run with the settings file `settingsName`: its files opened
// through `env`, its console texts written to `console`, first the banner
// in the settings' language; when `quiet`, only the errors and their reasons
// and the findings line (no banner, no status block, no table on the
// terminal). `countFindings`, when set, counts the
// errors and warnings the dry run would tell, for the line that points to
// it. With `allowDrop` the run replaces the outputs however many areas it
// drops. Returns the exit status, 0 or 1.
int convertWithSettings(const std::string& settingsName, Env* env, OutputLine* console,
                        bool quiet = false, FindingsCounter countFindings = nullptr,
                        bool allowDrop = false);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_H_
