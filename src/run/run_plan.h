#ifndef PLOVIX_RUN_RUN_PLAN_H_
#define PLOVIX_RUN_RUN_PLAN_H_

#include <string>
#include <string_view>
#include <vector>

#include "cli/console_texts.h"
#include "run/run_files.h"
#include "settings/settings_file.h"

namespace plovix {

// How the lines of a file of the run end.
enum class LineEndRule {
  kNone,      // an input: read, not written
  kSettings,  // the lineend setting (CR LF by default); the terminal keeps CR LF
  kLf,        // LF alone, for a file read by programs of Unix descent
  kWriter,    // the writer ends its lines itself (the revival's file: LF, with
              // the sysop's own text kept byte for byte)
};

// One file of a run as the settings name it.
struct PlanEntry {
  StatusFile which;
  std::string_view key;
  std::string_view fallback;  // empty: the file is used only when the key is given
  std::string_view label;     // in the dry run's list of files
  std::string_view help;      // in --help, before the default
  std::string_view helpDefault;  // in --help, in brackets
  LineEndRule lineEnd;
};

// The two inputs, of which a run reads one, then the outputs in the order
// a run opens and replaces them: the one table the run, the dry run and
// --help read.
constexpr PlanEntry kPlanEntries[] = {
    {StatusFile::kInput, "ttickcfg", "ttick.cfg", "TTick input", "TTick configuration to read",
     "ttick.cfg", LineEndRule::kNone},
    {StatusFile::kHuskyInput, "fidoconfig", "", "Husky input",
     "read Husky's htick configuration instead", "none", LineEndRule::kNone},
    {StatusFile::kControlFile, "fileareactl", "netfile.ctl", "control file",
     "file area control file to write", "netfile.ctl", LineEndRule::kSettings},
    {StatusFile::kMeccaList, "meccalist", "filearea.mec", "MECCA list", "MECCA area list to write",
     "filearea.mec", LineEndRule::kSettings},
    {StatusFile::kAsciiList, "asciilist", "CON", "ASCII list",
     "plain area list, CON is the terminal", "CON", LineEndRule::kSettings},
    {StatusFile::kTomlFile, "ngareas", "", "TOML file", "areas.toml for MaximusNG",
     "none: not written", LineEndRule::kWriter},
    {StatusFile::kNumberFile, "numberfile", "", "number file",
     "area numbers kept from run to run", "none: from firstnr", LineEndRule::kLf},
};

// Whether `entry` is one of the inputs.
constexpr bool isInput(const PlanEntry& entry) {
  return entry.which == StatusFile::kInput || entry.which == StatusFile::kHuskyInput;
}

// The name that turns an output off, in any case.
constexpr std::string_view kOutputOffName = "none";

// One file of a run with the name the settings give it.
struct PlannedFile {
  const PlanEntry* entry = nullptr;
  FileName name;
  bool off = false;  // an output named kOutputOffName: neither opened nor written
};

// The files of one run.
struct RunPlan {
  PlannedFile input;  // Husky's configuration when the settings name it, else TTick's
  bool bothInputs = false;           // the settings name both: a run refuses that
  std::vector<PlannedFile> outputs;  // those the settings ask for, in order

  // Whether the output `which` is asked for and not turned off.
  bool writes(StatusFile which) const;
};

// The plan of a run with `settings`.
RunPlan makeRunPlan(SettingsFile* settings);

// The --help line of `entry`: "  KEY NAME", its text and its default.
std::string planHelpLine(const PlanEntry& entry);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_PLAN_H_
