#ifndef PLOVIX_OUTPUT_AREAS_FILE_TEXT_H_
#define PLOVIX_OUTPUT_AREAS_FILE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_definition.h"
#include "output/ng_path.h"
#include "output/ng_settings.h"
#include "text/output_line.h"

namespace plovix {

// The description of `area` in the areas file: the control file's Desc
// text (tag in 15 columns, description) when areas are named by number, the
// description alone when by tag; with every byte the revival's display
// expander would act on defused, cut to at most the settings' width in bytes
// without splitting an escape (nor, unless the descriptions were converted to
// code page 437, a well-formed UTF-8 character); `cut`, when given, tells
// whether anything had to go.
std::string ngDescription(const AreaDefinition& area, const NgSettings& settings,
                          bool* cut = nullptr);

// The text ngDescription makes safe: the description, or the Desc text put
// into `room`.
std::string_view ngDescriptionText(const AreaDefinition& area, const NgSettings& settings,
                                   std::string* room);

// `text` with every byte the revival's display expander would act on
// defused, cut to `width` bytes without splitting an escape (nor, with
// `utf8Whole`, a well-formed UTF-8 character); `cut` as ngDescription's.
std::string ngSafeText(std::string_view text, size_t width, bool* cut = nullptr,
                       bool utf8Whole = true);

// The first rule of `rules` whose pattern matches `tag`, or null.
const NgTypesRule* firstNgTypesRule(const std::vector<NgTypesRule>& rules, std::string_view tag);

// Appends `value` to `out` as a TOML basic string, quotes included: "\" and
// '"' escaped, bytes 0x00-0x1F and 0x7F as blanks, other bytes raw.
void appendTomlString(std::string_view value, std::string* out);

// Renders the [[area]] tables of one run, one at a time. What every area
// of the run shares (the upload directory, the division, the types list of
// each ngtypes line) is rendered once, when the text is made; an area's
// values are rendered straight into the output's room, escaped as they go,
// and its lines measured as they are put.
class AreasFileText {
 public:
  // Renders as `settings` say, read here and at each area (they must
  // outlive the text), the areas in the division spelled `division`.
  AreasFileText(const NgSettings& settings, std::string_view division);

  AreasFileText(const AreasFileText&) = delete;
  AreasFileText& operator=(const AreasFileText&) = delete;

  // Hands `out` `lead`, then the table of `area`, named `name`, from its
  // blank line to its last line end; unless the revival would refuse its
  // whole file over it (a path of 100 bytes or more, a line of 4096 or more,
  // strings past its 960-byte area record): then nothing is handed on and
  // `refusal` says why (else it is emptied). Returns whether it wrote.
  bool write(const AreaDefinition& area, std::string_view name, std::string_view lead,
             OutputLine* out, std::string_view* refusal);

  // Why the revival would refuse its file over `area`, named `name`; empty
  // when it would not.
  std::string_view refusal(const AreaDefinition& area, std::string_view name);

 private:
  // Takes the values of `area` that the table shows; returns the room its
  // table takes at most.
  size_t prepare(const AreaDefinition& area, std::string_view name);
  // Puts the table of the prepared area at `at`, in room asked for with
  // prepare; returns the end, `refusal` set as write sets it.
  char* putTable(char* at, std::string_view name, std::string_view* refusal);
  // Puts the description's line from `description` made safe; returns the
  // end, `safeSize` set to the bytes of the safe text before its escapes.
  char* putDescription(char* at, std::string_view description, size_t* safeSize) const;

  const NgSettings& settings_;
  std::string upload_;       // the upload directory, as a path
  std::string middleLines_;  // the menu and division lines
  std::string uploadLine_;
  size_t sharedLongest_ = 0;             // the longest of the two above, without line ends
  std::vector<std::string> typesLines_;  // per ngtypes line, in its order
  std::string noTypesLine_;
  size_t typesRoom_ = 0;  // the longest types line
  // The prepared area.
  std::string descText_;  // the control file's Desc text of the area
  std::string download_;  // the area's download directory
  std::string_view description_;
  std::string_view acs_;
  const std::string* typesLine_ = nullptr;
  std::string scratch_;  // a table rendered only to find its refusal
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_AREAS_FILE_TEXT_H_
