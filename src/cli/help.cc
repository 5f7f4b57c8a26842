/*
 * Writes the help from a fixed array of lines, top to bottom, and swaps one placeholder line for
 * text built from the table of settings keys. A key added to that table therefore shows up in the
 * help without an edit here, while the options and exit statuses are plain text that has to be
 * changed by hand.
 */
#include "cli/help.h"

#include <string_view>

#include "run/settings_keys.h"

namespace plovix {
namespace console {

namespace {

// Where the help lists every settings key with its default, from the table
// of keys; kept beside the manual page's list.
constexpr std::string_view kKeysMark = "(keys)";

// One entry is one output line, and an empty string gives a blank line. The indentation is part of
// the text, so a continuation line must carry its own spaces to stay in its column.
constexpr std::string_view kHelp[] = {
    "Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]",
    "Turns the Area lines of a TTick configuration into a Maximus file area",
    "control file, a MECCA area list, a plain area list and, when the settings",
    "ask for it, the areas.toml of the MaximusNG revival.",
    "",
    "Options:",
    "  SETTINGS-FILE       the settings file to read (default: plovix.cfg)",
    "  --check             read everything as a run would, write nothing, and",
    "                      report the files, a summary and likely mistakes",
    "  --list-files        list the files a run reads and writes and the",
    "                      folders it writes in, absolute (for systemd)",
    "  -q, --quiet         no banner, status block or terminal table; errors",
    "                      and the findings line only (for cron)",
    "  --allow-drop        replace the outputs even when the run drops more",
    "                      areas than maxdrop allows (for this run only)",
    "  --                  end of the options: a name after it is a file name",
    "  -h, --help, -?, /?  show this help",
    "  -V, --version       show the version and the licence",
    "Short options may be grouped (-qV), long ones shortened (--chec).",
    "",
    "Settings keys, one per line (default in brackets):",
    kKeysMark,
    "",
    "Exit status: 0 done; 1 two settings file names, a file could not be",
    "opened, read or written, or the run would drop more areas than maxdrop",
    "allows; 2 an unknown option. With --check: 0 a run would succeed, 1 it",
    "would fail, 2 wrong arguments.",
    "Full reference: man plovix",
};

}  // namespace

void showHelp(OutputLine* out) {
  for (std::string_view line : kHelp) {
    // The placeholder is found by its text, not its position, so it can move within the array; it
    // is never printed itself.
    if (line != kKeysMark) {
      out->writeLine(line);
      continue;
    }
    // Keys come out in table order, and one key may fill several lines.
    for (const SettingsKey& key : kSettingsKeys) {
      for (const std::string& text : keyHelpLines(key)) out->writeLine(text);
    }
  }
}

}  // namespace console
}  // namespace plovix
