#ifndef PLOVIX_OUTPUT_TOML_AREA_WRITER_H_
#define PLOVIX_OUTPUT_TOML_AREA_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/ng_area_name.h"
#include "output/ng_settings.h"
#include "output/toml_merge.h"
#include "text/output_line.h"

namespace plovix {

// An area the revival's file leaves out, and why.
struct NgLeftOut {
  std::string tag;
  std::string reason;
};

// The areas the revival's file leaves out: the first kTold told in full, in
// input order, the rest only counted, so that a run where every area is
// left out keeps no record of each.
struct NgLeftOutAreas {
  static constexpr size_t kTold = 100;

  std::vector<NgLeftOut> told;
  size_t more = 0;  // left out past those in told
};

// The description of `area` in the revival's file: the control file's Desc
// text (tag in 15 columns, description) when areas are named by number, the
// description alone when by tag; with every byte the revival's display
// expander would act on defused, cut to at most the settings' width in bytes
// without splitting an escape or a well-formed UTF-8 character; `cut`, when
// given, tells whether anything had to go.
std::string ngDescription(const AreaDefinition& area, const NgSettings& settings,
                          bool* cut = nullptr);

// `text` with every byte the revival's display expander would act on
// defused, cut to `width` bytes as ngDescription cuts; `cut` as there.
std::string ngSafeText(std::string_view text, size_t width, bool* cut = nullptr);

// The first rule of `rules` whose pattern matches `tag`, or null.
const NgTypesRule* firstNgTypesRule(const std::vector<NgTypesRule>& rules, std::string_view tag);

// `path` as a directory of the revival: moved by the first rule of `rules`
// whose pattern matches it, then in ngDirectory's form; empty stays empty.
std::string mapNgPath(std::string_view path, const std::vector<NgPathRule>& rules);

// `path` with every "\" turned into "/" and a "/" at its end; empty stays empty.
std::string ngDirectory(std::string_view path);

// Appends `value` to `out` as a TOML basic string, quotes included: "\" and
// '"' escaped, bytes 0x00-0x1F and 0x7F as blanks, other bytes raw.
void appendTomlString(std::string_view value, std::string* out);

// The table of `area`, named `name`, in the revival's file as `settings`
// make it, from its blank line to its last line end. `refusal` is set to why
// the revival would refuse its whole file over it (a path of 100 bytes or
// more, a line of 4096 or more, strings past its 960-byte area record), or
// emptied.
std::string ngAreaText(const AreaDefinition& area, std::string_view name,
                       const NgSettings& settings, std::string* refusal);

// Writes the file areas of the BBS's revival (its areas.toml): one [[area]]
// table per area, no header. The output should end lines with LF alone.
class TomlAreaWriter : public AreaSink {
 public:
  // Writes to `out` with the rules of `settings`, both of which must outlive
  // the writer; `settings` is read anew for every area.
  // With `merge`, the text of the old file that the areas go between is
  // written around them. The areas left out go into `leftOut` when given
  // (it must outlive the writer), else into the writer's own record.
  TomlAreaWriter(OutputLine* out, const NgSettings* settings, TomlMerge* merge = nullptr,
                 NgLeftOutAreas* leftOut = nullptr)
      : out_(out),
        settings_(settings),
        merge_(merge),
        names_(settings),
        leftOut_(leftOut != nullptr ? leftOut : &ownLeftOut_) {}

  // Appends the table of `area`: an empty line, [[area]], its nine values
  // and its types list; an area the revival would refuse is left out and
  // noted instead (it still takes its name).
  void writeArea(const AreaDefinition& area);

  // As an output of the conversion: the old file's text before the areas,
  // the areas, the old file's text after them.
  void begin() override;
  void writeArea(const AreaDefinition& area, const TableLine&) override { writeArea(area); }
  void end() override;

  // The areas left out so far.
  const NgLeftOutAreas& leftOut() const { return *leftOut_; }

 private:
  OutputLine* out_;
  const NgSettings* settings_;
  TomlMerge* merge_;
  NgAreaNamer names_;
  NgLeftOutAreas ownLeftOut_;
  NgLeftOutAreas* leftOut_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TOML_AREA_WRITER_H_
