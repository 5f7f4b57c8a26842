#ifndef PLOVIX_CHECK_CHECK_RUN_H_
#define PLOVIX_CHECK_CHECK_RUN_H_

#include <string>

#include "os/env.h"
#include "text/output_line.h"

namespace plovix {

// The dry run's exit status for wrong arguments.
constexpr int kCheckWrongArguments = 2;

// The dry run with the settings file `settingsName`: reads the settings and
// the input as a run would and goes through every area, but opens nothing
// for writing. Reports the files, a summary and the findings to `out`;
// returns 0 when a run would succeed, 1 when it would fail. With
// `allowDrop`, as a run with --allow-drop would go.
int checkWithSettings(const std::string& settingsName, Env* env, OutputLine* out,
                      bool allowDrop = false);

}  // namespace plovix

#endif  // PLOVIX_CHECK_CHECK_RUN_H_
