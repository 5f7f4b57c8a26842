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
#include "run/settings_keys.h"
#include "text/output_line.h"

namespace plovix {

// One output as the log tells it: its name and what the run did to it.
struct LoggedOutput {
  std::string name;
  std::string_view state;  // replaced, kept, unchanged, written, off
};

// What a run tells its log (the logfile setting) at its end.
struct RunLogEntry {
  std::string settingsName;
  bool failed = false;
  bool converted = false;                // the conversion ran: `areas` is known
  size_t areas = 0;                      // converted areas
  AreaDrop drop;                         // the areas the outputs would lose
  bool dropRefused = false;              // too many: the run replaced nothing
  const AreaNumbers* numbers = nullptr;  // the number file's book, when there is one
  std::vector<LoggedOutput> outputs;     // each output the settings name
  size_t findings = 0;                   // as the run's findings line counts them
  std::vector<std::string> told;         // every error and reason the console got, in order
};

// The word for what the commit did to `output`: "replaced", "kept",
// "partly written", or "written" for a stream.
std::string_view outcomeWord(const StagedOutput& output);

// What begins each of the run's lines in the log: "STAMP plovix[PID]: ",
// the local time now and the process id.
std::string logLinePrefix(Env* env);

// The lines of `entry` for the log, in UTF-8, each beginning with `prefix`
// and ending in LF, each at most kLogLineLimit bytes: one summary line
// (the names, the outputs and the counts in full, a drop beyond maxdrop,
// refused or let through by --allow-drop, of the new and the gone tags the
// first ones, the rest counted), then one line per told error or reason.
std::string runLogText(const RunLogEntry& entry, std::string_view prefix);

// Makes `log` get the line of a run with the settings `settingsName` that
// a signal stops before its commit: "PREFIX SETTINGS: stopped by SIGTERM;
// nothing replaced", the prefix of the time now.
void tellStopOnSignal(Env* env, LogFile* log, const std::string& settingsName);

// Appends the lines of `entry` to `log` with one write and closes it; a
// failure says, after the log's name on the console, what became of the
// lines: "log not written: REASON", or "log written only in part (N of M
// bytes): REASON".
Status appendRunLog(Env* env, LogFile* log, const RunLogEntry& entry);

// The console's words, after the log's name, for a log the run could not
// open or may not write.
std::string logNotWritten(const Status& why);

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
