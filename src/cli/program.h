#ifndef PLOVIX_CLI_PROGRAM_H_
#define PLOVIX_CLI_PROGRAM_H_

#include "os/env.h"
#include "text/output_line.h"

namespace plovix {

// Runs the program for the command line `argv` (`argc` entries, the program
// name first); returns the exit status.
int runProgram(int argc, const char* const* argv);

// The same with its files opened through `env`, its console texts written to
// `console` (standard error) and its help, version and dry-run report to
// `standardOutput`.
int runProgramWith(int argc, const char* const* argv, Env* env, OutputLine* console,
                   OutputLine* standardOutput);

}  // namespace plovix

#endif  // PLOVIX_CLI_PROGRAM_H_
