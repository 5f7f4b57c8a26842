#ifndef PLOVIX_RUN_RUN_PLAN_H_
#define PLOVIX_RUN_RUN_PLAN_H_

#include <string>
#include <string_view>
#include <vector>

#include "run/run_settings.h"
#include "run/settings_keys.h"

namespace plovix {

// The files of a run, in the order they are opened and the status block
// reports them.
enum class StatusFile {
  kInput,
  kHuskyInput,
  kEchoList,  // each echo list, read after the input, before the outputs
  kControlFile,
  kMeccaList,
  kAsciiList,
  kAreasFile,
  kNumberFile,
};

// How the lines of a file of the run end.
enum class LineEndRule {
  kNone,      // an input: read, not written
  kSettings,  // the lineend setting (CR LF by default); the terminal keeps CR LF
  kLf,        // LF alone, for a file read by programs of Unix descent
  kWriter,    // the writer ends its lines itself (the areas file: LF, with
              // the sysop's own text kept byte for byte)
};

// One file of a run as the settings name it.
struct PlanEntry {
  StatusFile which;
  Key key;                 // its name and default: used only when given if it has none
  std::string_view label;  // in the dry run's list of files
  LineEndRule lineEnd;
  std::string_view statusLabel[2];  // of its line in the status block: German, English
};

// The two inputs, of which a run reads one, the echo lists it reads beside
// it, then the outputs in the order a run opens and replaces them: the one
// table the run and the dry run read.
constexpr PlanEntry kPlanEntries[] = {
    {StatusFile::kInput,
     Key::kTtickCfg,
     "TTick input",
     LineEndRule::kNone,
     {"TTick-Eingabe:", "TTick input:"}},
    {StatusFile::kHuskyInput,
     Key::kFidoconfig,
     "Husky input",
     LineEndRule::kNone,
     {"Husky-Eingabe:", "Husky input:"}},
    {StatusFile::kEchoList,
     Key::kEchoList,
     "echo list",
     LineEndRule::kNone,
     {"Echoliste:", "Echo list:"}},
    {StatusFile::kControlFile,
     Key::kFileAreaCtl,
     "control file",
     LineEndRule::kSettings,
     {"CTL-Ausgabe:", "CTL output:"}},
    {StatusFile::kMeccaList,
     Key::kMeccaList,
     "MECCA list",
     LineEndRule::kSettings,
     {"MECCA-Ausgabe:", "MECCA output:"}},
    {StatusFile::kAsciiList,
     Key::kAsciiList,
     "ASCII list",
     LineEndRule::kSettings,
     {"ASCII-Ausgabe:", "ASCII output:"}},
    {StatusFile::kAreasFile,
     Key::kNgAreas,
     "areas file",
     LineEndRule::kWriter,
     {"TOML-Ausgabe:", "TOML output:"}},
    {StatusFile::kNumberFile,
     Key::kNumberFile,
     "number file",
     LineEndRule::kLf,
     {"Nr-Ausgabe:", "No. output:"}},
};

// Whether `entry` is one of the inputs.
constexpr bool isInput(const PlanEntry& entry) {
  return entry.which == StatusFile::kInput || entry.which == StatusFile::kHuskyInput;
}

// The row of `which` in kPlanEntries.
constexpr const PlanEntry& planEntry(StatusFile which) {
  for (const PlanEntry& entry : kPlanEntries) {
    if (entry.which == which) return entry;
  }
  return kPlanEntries[0];
}

// The name that turns an output off, in any case.
constexpr std::string_view kOutputOffName = "none";
// The name of the console device, in any case: the terminal, not a file.
constexpr std::string_view kConsoleName = "con";

// Whether `name` names the console device.
bool namesConsole(const FileName& name);

// One file of a run with the name the settings give it.
struct PlannedFile {
  const PlanEntry* entry = nullptr;
  FileName name;
  bool off = false;  // an output named kOutputOffName: neither opened nor written
};

// The files of one run.
struct RunPlan {
  PlannedFile input;        // Husky's configuration when the settings name it, else TTick's
  bool bothInputs = false;  // the settings name both: a run refuses that
  std::vector<PlannedFile> echoLists;  // in the order the settings give them
  std::vector<PlannedFile> outputs;    // those the settings ask for, in order

  // Whether the output `which` is asked for and not turned off.
  bool writes(StatusFile which) const;
};

// The plan of a run with the settings `settings`.
RunPlan makeRunPlan(const RunSettings& settings);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_PLAN_H_
