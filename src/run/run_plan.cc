#include "run/run_plan.h"

namespace plovix {

namespace {

// Where the text of a --help line of a key starts.
constexpr size_t kHelpTextColumn = 24;

}  // namespace

RunPlan makeRunPlan(SettingsFile* settings) {
  RunPlan plan;
  for (const PlanEntry& entry : kPlanEntries) {
    // A file without a default is not written unless the settings name it.
    if (entry.fallback.empty() && settings->findValue(entry.key) != 0) continue;
    PlannedFile file{&entry, fileNameFromSettings(settings, entry.key, entry.fallback)};
    if (entry.which == StatusFile::kInput) {
      plan.input = file;
    } else {
      plan.outputs.push_back(file);
    }
  }
  return plan;
}

std::string planHelpLine(const PlanEntry& entry) {
  std::string line("  ");
  line.append(entry.key).append(" NAME");
  if (line.size() < kHelpTextColumn) line.append(kHelpTextColumn - line.size(), ' ');
  line.append(entry.help).append(" [");
  line.append(entry.fallback.empty() ? "none: not written" : entry.fallback).append("]");
  return line;
}

}  // namespace plovix
