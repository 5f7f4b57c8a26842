#ifndef PLOVIX_RUN_RUN_LOG_H_
#define PLOVIX_RUN_RUN_LOG_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "os/env.h"
#include "output/area_numbers.h"
#include "run/area_drop.h"
#include "run/output_commit.h"
#include "run/output_opening.h"
#include "run/run_files.h"
#include "run/run_plan.h"
#include "text/output_line.h"

namespace plovix {

// The settings key of the log.
constexpr std::string_view kLogFileKey = keyName(Key::kLogFile);

// What a run tells its log (the logfile setting) at its end.
struct RunLogEntry {
  std::string settingsName;
  bool failed = false;
  bool converted = false;                // the conversion ran: `areas` is known
  size_t areas = 0;                      // converted areas
  AreaDrop drop;                         // the areas the outputs would lose
  bool dropRefused = false;              // too many: the run replaced nothing
  const AreaNumbers* numbers = nullptr;  // the number file's book, when there is one
  // Each output the settings name, as "NAME STATE" (replaced, kept, written, off).
  std::vector<std::string> outputs;
  size_t findings = 0;            // as the run's findings line counts them
  std::vector<std::string> told;  // every error and reason the console got, in order
};

// The word for what the commit did to `output`: "replaced", "kept",
// "partly written", or "written" for a stream.
std::string_view outcomeWord(const StagedOutput& output);

// The lines of `entry` for the log, in UTF-8, each beginning with `prefix`
// ("STAMP plovix[PID]: ") and ending in LF: one summary line, then one line
// per told error or reason. A drop beyond maxdrop is on the summary line,
// refused or let through by --allow-drop.
std::string runLogText(const RunLogEntry& entry, std::string_view prefix);

// Appends the lines of `entry`, each beginning with the time and the
// process id, to the log `log`, unless it is one of the run's files (one of
// `earlier`, or an output of `outputs`), which appending would damage.
Status appendRunLog(Env* env, const FileName& log, const RunLogEntry& entry,
                    const std::vector<EarlierFile>& earlier,
                    const std::vector<PlannedFile>& outputs);

// `text` from the run's files fit for a UTF-8 log line: well-formed UTF-8
// kept but the C1 controls, other bytes from 0x80 read as code page 437,
// control bytes (C0, DEL, C1) as "?": the log never carries a control.
std::string logText(std::string_view text);

// The console's error channel during a run: hands every line on to the
// console and keeps it for the log.
class ToldLines : public ByteSink {
 public:
  // Hands each line on to `console`.
  explicit ToldLines(OutputLine* console) : console_(console) {}

  Status write(const char* data, size_t size) override;
  // The lines so far, without "plovix: " in front.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  OutputLine* console_;
  std::vector<std::string> lines_;
};

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_LOG_H_
