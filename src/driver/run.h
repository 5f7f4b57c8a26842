#ifndef PLOVIX_DRIVER_RUN_H_
#define PLOVIX_DRIVER_RUN_H_

#include <string>

#include "os/env.h"
#include "output/output_line.h"

namespace plovix {

// One conversion run with the settings file `settingsName`: its files opened
// through `env`, its console texts written to `console`; when `quiet`, only the
// errors and their reasons (no status block, no findings line, no table on
// the terminal). Returns the exit status, 0 or 1.
int convertWithSettings(const std::string& settingsName, Env* env,
                        OutputLine* console, bool quiet = false);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_RUN_H_
