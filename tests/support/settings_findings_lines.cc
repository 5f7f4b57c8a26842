#include "support/settings_findings_lines.h"

#include "check/findings.h"
#include "check/settings_findings.h"
#include "support/capture_sink.h"
#include "text/output_line.h"

namespace plovix {

std::vector<std::string> settingsFindingLines(const std::string& text) {
  Findings findings;
  findSettingsMistakes(text, Rendering::kInert, &findings);
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  findings.write(&out, "", "");
  std::vector<std::string> lines;
  const std::string& all = sink.bytes();
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(all.substr(start + 1, end - start - 1));  // without the empty name's ':'
  }
  return lines;
}

}  // namespace plovix
