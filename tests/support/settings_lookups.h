#ifndef PLOVIX_TESTS_SUPPORT_SETTINGS_LOOKUPS_H_
#define PLOVIX_TESTS_SUPPORT_SETTINGS_LOOKUPS_H_

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace plovix {

// One tag asked of the rule lists a SettingsFile reads once, as the classic
// program asked the file for every area: the tests and the lookup fuzzer
// hold these answers to a plain reading of the file.

// The rest of the first `key` line whose one-word pattern matches `tag`;
// nullopt when none does.
std::optional<std::string> tagValue(SettingsFile* settings, std::string_view key,
                                    std::string_view tag);

// Whether a `key` line's pattern (its whole rest) matches `tag`.
bool tagMatches(SettingsFile* settings, std::string_view key, std::string_view tag);

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_SETTINGS_LOOKUPS_H_
