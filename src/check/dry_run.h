#ifndef PLOVIX_CHECK_DRY_RUN_H_
#define PLOVIX_CHECK_DRY_RUN_H_

// The dry run's own parts, shared by its two files: going through the files
// as a run does (check_run.cc) and telling what it found (dry_run_report.cc).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/area_findings.h"
#include "check/findings.h"
#include "os/env.h"
#include "os/process.h"
#include "output/output_line.h"
#include "run/ng_areas_file.h"
#include "run/number_file.h"
#include "run/output_commit.h"
#include "run/output_opening.h"
#include "run/run_files.h"
#include "run/run_plan.h"
#include "run/run_settings.h"

namespace plovix {

// One dry run and its report.
class DryRun {
 public:
  DryRun(Env* env, OutputLine* out) : env_(env), out_(out), rendering_(localeRendering()) {}

  int execute(const std::string& settingsName);

 private:
  // Writes "  LABEL  NAME: STATE".
  void showFile(std::string_view label, std::string_view name, std::string_view state);
  bool openInput();
  // Tells whether another run holds the settings file, as a run would find.
  std::string lockState();
  void checkOutputs();
  // Opens the output as a run would; false when a run could not.
  bool openOutputFile(const PlannedFile& planned);
  // Tells what a run would do with the output at `index` of outputs_.
  void showOutput(size_t index);
  // Reads the areas file as a run would for its merge; false when a run
  // would stop there.
  bool checkAreasFile(const std::string& name, const OutputPlace& place);
  // Reads the number file as a run would before numbering; false when a run
  // would stop there.
  bool checkNumberFile(const std::string& name, const OutputPlace& place);
  // Tells which tags get new numbers and which numbers are left free.
  void showNumbers();
  // The areas file's line, once the areas it gets are counted.
  void showAreasFile(size_t written);
  // Names each leftover of a stopped run that a run would remove.
  void showLeftovers();
  void noteHuskyProblems(const FidoconfigReader& husky);
  std::unique_ptr<AreaFindings> goThroughAreas();
  // Finds whether the copies into old files would find room, as a run
  // reserves it.
  void checkCopyRoom();
  void showSummary(const AreaFindings& areas);

  // One output as the dry run opened it.
  struct CheckedFile {
    const PlanEntry* entry;
    StagedOutput file;
    Status opened;
    bool terminal = false;
    bool off = false;  // named "none": neither opened nor written
    std::vector<std::string> leftovers;  // what a run would remove beside it
    bool unchanged = false;  // its new bytes are its old: a run leaves it as it is
  };

  Env* env_;
  OutputLine* out_;
  Rendering rendering_;
  bool wouldFail_ = false;
  std::string settingsName_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<RunSettings> run_;  // what the writers read while they write
  RunPlan plan_;
  std::unique_ptr<OpenFile> settingsFile_;  // held, as a run holds it
  std::string inputName_;
  InputFile input_;
  std::vector<EarlierFile> earlier_;  // what no output may be
  std::vector<std::unique_ptr<CheckedFile>> outputs_;
  bool writesToml_ = false;
  NgDivisionSetting division_;
  std::string tomlName_;       // set while its line waits for the count of areas
  std::string oldAreasName_;   // the areas file's name, for its findings
  bool tomlExists_ = false;
  bool tomlUnchanged_ = false;
  OldAreasFile oldAreas_;
  std::string areasState_;  // why a run could not merge into the areas file
  OldNumberFile oldNumbers_;
  bool writesNumbers_ = false;
  std::string numbersState_;  // why a run could not use the number file
  Findings findings_;
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_DRY_RUN_H_
