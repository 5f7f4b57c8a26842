#ifndef PLOVIX_CHECK_VALUE_FINDINGS_H_
#define PLOVIX_CHECK_VALUE_FINDINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "run/settings_keys.h"
#include "text/output_line.h"

namespace plovix {

// The likely mistakes of `value`, the rest of a settings line after `key`
// (of a rule, after its pattern), as the key's check finds them: colour
// words MECCA does not know, a firstnr that is no whole number, a lineend or
// language the run does not know, an access level with blanks at its end,
// an ngname or ngdescwidth the run does not take, ngtypes words the revival
// does not know. One message per mistake, in the order found.
std::vector<std::string> valueMistakes(const SettingsKey& key, std::string_view value,
                                       Rendering rendering);

}  // namespace plovix

#endif  // PLOVIX_CHECK_VALUE_FINDINGS_H_
