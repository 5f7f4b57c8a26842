/*
 * Turns the settings into the files of a run by walking kPlanEntries once, so the plan keeps the
 * table's order; nothing is opened here.
 */
#include "run/run_plan.h"

#include "text/text_match.h"

namespace plovix {

RunPlan makeRunPlan(const RunSettings& settings) {
  RunPlan plan;
  bool inputGiven = false;
  for (const PlanEntry& entry : kPlanEntries) {
    if (entry.which == StatusFile::kEchoList) {
      for (const ListedFile& list : settings.echoLists) {
        plan.echoLists.push_back(PlannedFile{&entry, list.name});
      }
      continue;
    }
    const FileSetting& setting = settings.file(entry.key);
    bool given = setting.given;
    // A file without a default is used only when the settings name it.
    if (settingsKey(entry.key).fallback.empty() && !given) continue;
    PlannedFile file{&entry, setting.name};
    if (!isInput(entry)) {
      // A cut name is never taken for "none", since its text is not the whole name.
      file.off = !file.name.cut && equalsFolded(file.name.text, kOutputOffName);
      plan.outputs.push_back(file);
    } else if (plan.input.entry == nullptr || given) {
      // A named input wins over the default one.
      plan.bothInputs = inputGiven && given;
      // bothInputs is set before inputGiven is updated, or one named input would count as two.
      // With only Husky's named, it replaces a default TTick file and bothInputs stays false.
      plan.input = file;
      inputGiven = inputGiven || given;
    }
  }
  return plan;
}

bool namesConsole(const FileName& name) {
  return !name.cut && equalsFolded(name.text, kConsoleName);
}

bool RunPlan::writes(StatusFile which) const {
  for (const PlannedFile& output : outputs) {
    if (output.entry->which == which) return !output.off;
  }
  return false;
}

}  // namespace plovix
