#ifndef PLOVIX_CHECK_DRY_RUN_H_
#define PLOVIX_CHECK_DRY_RUN_H_

// The dry run's own parts, shared by its two files: going through the files
// as a run does (check_run.cc) and telling what it found (dry_run_report.cc).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "check/area_findings.h"
#include "check/findings.h"
#include "os/env.h"
#include "os/process.h"
#include "run/run_preparation.h"
#include "text/output_line.h"

namespace plovix {

// One dry run and its report.
class DryRun {
 public:
  DryRun(Env* env, OutputLine* out, bool allowDrop)
      : env_(env),
        out_(out),
        allowDrop_(allowDrop),
        rendering_(localeRendering()),
        preparation_(env, PreparationMode::kRehearsal, false),
        findings_() {}

  int execute(const std::string& settingsName);

 private:
  // Writes "  LABEL  NAME: STATE".
  void showFile(std::string_view label, std::string_view name, std::string_view state);
  // Tells whether another run holds the settings file, as a run would find.
  std::string lockState();
  // Tells how the input was read, and notes what htick would read otherwise.
  void showInput();
  void noteHuskyProblems(const FidoconfigReader& husky);
  // Notes what a run would find in the areas file it merges into.
  void noteAreasFile();
  // Notes a drop of areas that would refuse a run, or that --allow-drop
  // lets through.
  void noteAreaDrop(const AreaFindings& areas);
  // The areas file's output as opened, or null when it is not read.
  const PreparedOutput* areasOutput();
  // Tells what a run would do with `output`.
  void showOutput(const PreparedOutput& output);
  // The number file's state when a run could not use it.
  std::string numbersState();
  // The areas file's state when a run could not merge into it.
  std::string areasState();
  // Tells which tags get new numbers and which numbers are left free.
  void showNumbers();
  // The areas file's line, once the areas it gets are counted.
  void showAreasFile(size_t written);
  // Tells whether a run could append to its log.
  void showLog();
  // Names each leftover of a stopped run that a run would remove, and why
  // a run could not remove one.
  void showLeftovers();
  std::unique_ptr<AreaFindings> goThroughAreas();
  // Flushes what was written into each staged file, as a run does before
  // its commit; a disk too full for it fails here too.
  void flushOutputs();
  // Finds whether the copies into old files would find room, as a run
  // reserves it.
  void checkCopyRoom();
  void showSummary(const AreaFindings& areas);
  // The findings, each at its file and line, or that there are none.
  void showFindings();

  Env* env_;
  OutputLine* out_;
  bool allowDrop_;  // as a run with --allow-drop
  Rendering rendering_;
  RunPreparation preparation_;  // a rehearsal: nothing removed, nothing written
  bool wouldFail_ = false;
  std::string tomlName_;  // set while its line waits for the count of areas
  bool tomlUnchanged_ = false;
  Findings findings_;
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_DRY_RUN_H_
