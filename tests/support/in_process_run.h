#ifndef PLOVIX_TESTS_SUPPORT_IN_PROCESS_RUN_H_
#define PLOVIX_TESTS_SUPPORT_IN_PROCESS_RUN_H_

#include <string>
#include <vector>

#include "os/env.h"

namespace plovix {

// What the program gave back when run inside the test process.
struct InProcessRun {
  int exitStatus = 0;
  std::string err;  // the console: standard error, bytes as written
  std::string out;  // standard output
};

// Runs the program with `arguments` (without the program name) over `env`,
// the console and standard output captured.
InProcessRun runInProcess(Env* env, std::vector<const char*> arguments = {});

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_IN_PROCESS_RUN_H_
