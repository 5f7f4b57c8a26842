#include "cli/help.h"

#include <string_view>

#include "run/run_plan.h"

namespace plovix {
namespace console {

namespace {

// Where the help lists the keys that name files, from the run's plan.
constexpr std::string_view kFileKeysMark = "(file keys)";

// Every settings key with its default; kept beside the manual page's list.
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
    "  --                  end of the options: a name after it is a file name",
    "  -h, --help, -?, /?  show this help",
    "  -V, --version       show the version and the licence",
    "Short options may be grouped (-qV), long ones shortened (--chec).",
    "",
    "Settings keys, one per line (default in brackets):",
    kFileKeysMark,
    "  defaultpriv LEVEL     level of areas no Priv line matches [Disgrace]",
    "  bordercol COLOUR      MECCA colour of the frame [black on gray]",
    "  textcol COLOUR        MECCA colour of title and headings [black on gray]",
    "  nrcol COLOUR          MECCA colour of the area number [black on gray]",
    "  tagcol COLOUR         MECCA colour of the area tag [black on gray]",
    "  desccol COLOUR        MECCA colour of the description [black on gray]",
    "  firstnr NUMBER        number of the first area [100]",
    "  uploadpath PATH       Upload line of every control-file block",
    "                        [d:\\max\\file\\uncheck]",
    "  lineend crlf|lf       line ends of the control file and the lists [crlf]",
    "  language de|en        language of the console texts and the lists'",
    "                        headings and footer [de]",
    "  SKIP PATTERN          leave out areas whose tag matches [none]",
    "  Priv PATTERN LEVEL    level of matching areas, first match wins [none]",
    "  ngpath PATTERN PATH   download path in areas.toml, first match wins [none]",
    "  ngupload PATH         upload path in areas.toml [data/files/uncheck/]",
    "  ngdivision KEY [TEXT] division of Plovix's areas in areas.toml",
    "                        [tick Files from the tick feeds]",
    "  ngname number|tag     names of Plovix's areas in areas.toml [number]",
    "  ngdescwidth N         bytes of a description in areas.toml, 20-200 [48]",
    "  ngtypes PATTERN TYPE... types of matching areas in areas.toml, first",
    "                        match wins [none]",
    "  logfile PATH          append one line per run (UTF-8) to PATH [none]",
    "",
    "Exit status: 0 done; 1 two settings file names, or a file could not be",
    "opened, read or written; 2 an unknown option. With --check: 0 a run would",
    "succeed, 1 it would fail, 2 wrong arguments.",
    "Full reference: man plovix",
};

}  // namespace

void showHelp(OutputLine* out) {
  for (std::string_view line : kHelp) {
    if (line != kFileKeysMark) {
      out->writeLine(line);
      continue;
    }
    for (const PlanEntry& entry : kPlanEntries) out->writeLine(planHelpLine(entry));
  }
}

}  // namespace console
}  // namespace plovix
