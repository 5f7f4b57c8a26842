/*
 * Reads a settings text held in memory, plans the run it describes, collects the findings and
 * splits their captured output into one string per line.
 */
#include "support/settings_findings_lines.h"

#include "check/findings.h"
#include "check/settings_findings.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "settings/settings_file.h"
#include "support/capture_sink.h"
#include "text/output_line.h"

namespace plovix {

std::vector<std::string> settingsFindingLines(const std::string& text) {
  SettingsFile settings{text};
  // The settings' own outputs tell which findings concern a file the run writes.
  RunSettings run;
  readRunSettings(&settings, &run);
  Findings findings;
  findSettingsMistakes(&settings, makeRunPlan(run).writes(StatusFile::kMeccaList),
                       Rendering::kInert, &findings);
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  findings.write(&out, "", "");
  std::vector<std::string> lines;
  const std::string& all = sink.bytes();
  // ":3: text" plus LF comes back as "3: text". Splitting at LF alone relies on LineEnd::kLf
  // above, since a CR would stay in each string; bytes after the last LF are dropped.
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(all.substr(start + 1, end - start - 1));  // without the empty name's ':'
  }
  return lines;
}

}  // namespace plovix
