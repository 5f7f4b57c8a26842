#ifndef PLOVIX_TESTS_SUPPORT_SETTINGS_FINDINGS_LINES_H_
#define PLOVIX_TESTS_SUPPORT_SETTINGS_FINDINGS_LINES_H_

#include <string>
#include <vector>

namespace plovix {

// The findings the dry run gives of the settings text `text`, as it writes
// them: "LINE: SEVERITY: message" each, in its order.
std::vector<std::string> settingsFindingLines(const std::string& text);

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_SETTINGS_FINDINGS_LINES_H_
