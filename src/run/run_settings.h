#ifndef PLOVIX_RUN_RUN_SETTINGS_H_
#define PLOVIX_RUN_RUN_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "echolist/echo_descriptions.h"
#include "output/area_numbers.h"
#include "output/areas_file_writer.h"
#include "output/colour_settings.h"
#include "output/language.h"
#include "output/table_layout.h"
#include "run/old_areas_file.h"
#include "run/settings_keys.h"
#include "settings/settings_file.h"
#include "text/cp437_from_utf8.h"
#include "text/output_line.h"

namespace plovix {

// A file name as the settings give it.
struct FileName {
  std::string text;
  bool cut = false;  // its line was longer than the lookup reads: unusable
};

// A file key as the settings give it.
struct FileSetting {
  FileName name;       // the key's value, else its fallback
  bool given = false;  // the settings give the key
};

// One line of a key that names a file on each of its lines (echolist).
struct ListedFile {
  FileName name;    // the rest of the line without the blanks and tabs at its end
  size_t line = 0;  // of the key in the settings file
};

// The values of the settings file, each read and parsed once per run: the
// one way a setting reaches the run.
struct RunSettings {
  // The file keys, by Key; the other entries stay empty.
  std::vector<FileSetting> files;
  // The echo lists, in the order their lines stand; lines without a name
  // are passed over.
  std::vector<ListedFile> echoLists;
  // How the descriptions of the input and the echo lists are written.
  Charset charset = Charset::kCp437;
  // The columns of both lists, the tag column as tagwidth gives it.
  TableGeometry listGeometry;
  // The echo lists' descriptions by tag, which fill the areas without one;
  // null without echo lists. Read by the run's preparation.
  const EchoDescriptions* echoDescriptions = nullptr;
  // The SKIP and Priv lists, read once, which every area is tested against;
  // they live as long as the settings file they were read from.
  const TagRuleIndex* skip = nullptr;
  const TagRuleIndex* priv = nullptr;
  std::string defaultPriv;  // access level when no Priv line matches
  ColourSettings colours;
  int32_t firstNumber = 0;                // AreaNumber of the first converted area
  NgSettings ng;                          // path rules and upload path of the areas file
  NgDivisionSetting division;             // the ngdivision line as read, with its problem
  std::string uploadPath;                 // the Upload line of every control-file block
  Language language = Language::kGerman;  // of the lists' headings and footer
  // The per cent of the areas a run may drop beyond a few (kMaxDropOff: any).
  int64_t maxDrop = kMaxDropOff;
  // Of the files a run writes for the BBS (control file, MECCA list, ASCII
  // list other than the terminal).
  LineEnd lineEnd = LineEnd::kCrLf;
  // The numbers that stay, read from the number file; null without one:
  // then the areas are counted from firstNumber.
  AreaNumbers* numbers = nullptr;

  // The file key `key` as the settings give it.
  const FileSetting& file(Key key) const { return files[static_cast<size_t>(key)]; }
};

// Reads every value key of the table of keys (and the ngpath and ngtypes
// rules), each with its default where the settings file does not give it
// or gives what the run cannot take.
void readRunSettings(SettingsFile* file, RunSettings* settings);

// `text` without the space bytes at its end.
std::string_view withoutEndBlanks(std::string_view text);

// The firstnr text as a number: blanks skipped, an optional sign, then
// decimal digits; no digit gives 0, values past 32 bits saturate.
int32_t parseFirstNumber(std::string_view text);

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_SETTINGS_H_
