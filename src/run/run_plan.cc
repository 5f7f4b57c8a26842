#include "run/run_plan.h"

#include "text/text_match.h"

namespace plovix {

namespace {

// Where the text of a --help line of a key starts.
constexpr size_t kHelpTextColumn = 24;

}  // namespace

RunPlan makeRunPlan(SettingsFile* settings) {
  RunPlan plan;
  bool inputGiven = false;
  for (const PlanEntry& entry : kPlanEntries) {
    bool given = settings->findValue(entry.key) == 0;
    // A file without a default is used only when the settings name it.
    if (entry.fallback.empty() && !given) continue;
    PlannedFile file{&entry, fileNameFromSettings(settings, entry.key, entry.fallback)};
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

std::string planHelpLine(const PlanEntry& entry) {
  std::string line("  ");
  line.append(entry.key).append(" NAME");
  if (line.size() < kHelpTextColumn) line.append(kHelpTextColumn - line.size(), ' ');
  line.append(entry.help).append(" [").append(entry.helpDefault).append("]");
  return line;
}

}  // namespace plovix
