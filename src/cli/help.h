#ifndef PLOVIX_CLI_HELP_H_
#define PLOVIX_CLI_HELP_H_

#include "text/output_line.h"

namespace plovix {
namespace console {

// The help text, for standard output: the options, every settings key with
// its default (from the table of keys), the exit statuses.
void showHelp(OutputLine* out);

}  // namespace console
}  // namespace plovix

#endif  // PLOVIX_CLI_HELP_H_
