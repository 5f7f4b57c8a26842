#ifndef PLOVIX_RUN_CONSOLE_TEXTS_H_
#define PLOVIX_RUN_CONSOLE_TEXTS_H_

#include <cstddef>
#include <string_view>

#include "output/language.h"
#include "run/run_plan.h"
#include "text/output_line.h"

namespace plovix {

// Every text the program shows on the console; each line goes out as soon as
// it is complete. Those with a language are German as the classic program
// wrote them, or English; the program's own messages are English.
namespace console {

// What opens each of the program's own messages.
constexpr std::string_view kMessagePrefix = "plovix: ";

// The seven banner lines.
void showBanner(OutputLine* out, Language language);
// The three lines that say how to call the program.
void showUsage(OutputLine* out);
// The one line that shows the options, after a wrong one.
void showOptionUsage(OutputLine* out);
// The run's settings file `name` has `count` (at least one) findings that
// the dry run would tell.
void showFindingsCount(OutputLine* out, size_t count, std::string_view name);
// The settings file `name` cannot be opened.
void showSettingsError(OutputLine* out, std::string_view name);
// The input `name` cannot be opened.
void showInputError(OutputLine* out, std::string_view name, Language language);
// The output `name` cannot be opened.
void showOutputError(OutputLine* out, std::string_view name, Language language);
// A read of the settings file `name` failed during the run.
void showSettingsReadError(OutputLine* out, std::string_view name);
// A read of the input `name` failed during the run.
void showInputReadError(OutputLine* out, std::string_view name, Language language);
// A write to, or the close of, the output `name` failed.
void showOutputWriteError(OutputLine* out, std::string_view name, Language language);
// The status block's top rule.
void showStatusTop(OutputLine* out);
// The status line of `file`, opened under `name`.
void showStatusLine(OutputLine* out, StatusFile file, std::string_view name, Language language);
// The status line of `file`, turned off by the name `name`: not written.
void showStatusLineOff(OutputLine* out, StatusFile file, std::string_view name, Language language);
// The status block's bottom rule and one empty line.
void showStatusBottom(OutputLine* out);
// The line after an error message that says why: "plovix: NAME: REASON".
void showReason(OutputLine* out, std::string_view name, std::string_view reason);
// The version line and the licence, for standard output.
void showVersion(OutputLine* out);

}  // namespace console

}  // namespace plovix

#endif  // PLOVIX_RUN_CONSOLE_TEXTS_H_
