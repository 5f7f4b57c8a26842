#ifndef PLOVIX_DRIVER_PROGRAM_H_
#define PLOVIX_DRIVER_PROGRAM_H_

#include "driver/open_file.h"
#include "output/output_line.h"

namespace plovix {

// Runs the whole conversion for the command line `argv` (`argc` entries, the
// program name first); returns the exit status, 0 or 1.
int runProgram(int argc, const char* const* argv);

// The same run with its files opened by `opener` and its console texts
// written to `console`.
int runProgramWith(int argc, const char* const* argv, FileOpener* opener, OutputLine* console);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_PROGRAM_H_
