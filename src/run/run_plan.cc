#include "run/run_plan.h"

#include "text/text_match.h"

namespace plovix {

RunPlan makeRunPlan(SettingsFile* settings) {
  RunPlan plan;
  bool inputGiven = false;
  for (const PlanEntry& entry : kPlanEntries) {
    const SettingsKey& key = settingsKey(entry.key);
    bool given = settings->findValue(key.name);
    // A file without a default is used only when the settings name it.
    if (key.fallback.empty() && !given) continue;
    PlannedFile file{&entry, fileNameFromSettings(settings, key.name, key.fallback)};
    if (!isInput(entry)) {
      file.off = !file.name.cut && equalsFolded(file.name.name, kOutputOffName);
      plan.outputs.push_back(file);
    } else if (plan.input.entry == nullptr || given) {
      // A named input wins over the default one.
      plan.bothInputs = inputGiven && given;
      plan.input = file;
      inputGiven = inputGiven || given;
    }
  }
  return plan;
}

bool RunPlan::writes(StatusFile which) const {
  for (const PlannedFile& output : outputs) {
    if (output.entry->which == which) return !output.off;
  }
  return false;
}

}  // namespace plovix
