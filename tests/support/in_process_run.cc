/*
 * Calls the program's entry function in the calling process over a given environment, with two
 * in-memory sinks standing in for the console and standard output.
 */
#include "support/in_process_run.h"

#include "cli/program.h"
#include "support/capture_sink.h"
#include "text/output_line.h"

namespace plovix {

InProcessRun runInProcess(Env* env, std::vector<const char*> arguments) {
  // Argument 0 is the program name, so the caller's words start at index 1.
  arguments.insert(arguments.begin(), "plovix");
  CaptureSink errSink;
  OutputLine console(&errSink);
  CaptureSink outSink;
  OutputLine standardOutput(&outSink, Rendering::kRaw, LineEnd::kLf);
  InProcessRun run;
  run.exitStatus = runProgramWith(static_cast<int>(arguments.size()), arguments.data(), env,
                                  &console, &standardOutput);
  run.err = errSink.bytes();
  run.out = outSink.bytes();
  return run;
}

}  // namespace plovix
