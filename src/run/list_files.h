#ifndef PLOVIX_RUN_LIST_FILES_H_
#define PLOVIX_RUN_LIST_FILES_H_

#include <string>

#include "os/env.h"
#include "text/output_line.h"

namespace plovix {

// Lists to `out`, one a line with absolute paths, every file a run with the
// settings file `settingsName` reads ("input PATH": the settings, the input,
// every file it includes and the echo lists), writes ("output PATH": the outputs that are
// not off, the log) and the folder of each written file, where its staged
// file and the rename happen ("folder PATH"). What cannot be found is told
// on `console`. Returns 0, or 1 when the settings or the input cannot be
// read (the list then holds what was found).
int listRunFiles(const std::string& settingsName, Env* env, OutputLine* out, OutputLine* console);

}  // namespace plovix

#endif  // PLOVIX_RUN_LIST_FILES_H_
