#ifndef PLOVIX_OUTPUT_AREAS_FILE_WRITER_H_
#define PLOVIX_OUTPUT_AREAS_FILE_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/areas_file_text.h"
#include "output/ng_area_name.h"
#include "output/ng_settings.h"
#include "output/toml_merge.h"
#include "text/output_line.h"

namespace plovix {

// An area the areas file leaves out, and why.
struct NgLeftOut {
  std::string tag;
  std::string reason;
};

// The areas the areas file leaves out: the first kTold told in full, in
// input order, the rest only counted, so that a run where every area is
// left out keeps no record of each.
struct NgLeftOutAreas {
  static constexpr size_t kTold = 100;

  std::vector<NgLeftOut> told;
  size_t more = 0;  // left out past those in told
};

// Writes the file areas of the BBS's revival (its areas.toml): one [[area]]
// table per area, no header. The output should end lines with LF alone.
class AreasFileWriter : public AreaSink {
 public:
  // Writes to `out` with the rules of `settings`, both of which must outlive
  // the writer; what `settings` give every area alike is read here.
  // With `merge`, the text of the old file that the areas go between is
  // written around them. The areas left out go into `leftOut` when given
  // (it must outlive the writer), else into the writer's own record.
  AreasFileWriter(OutputLine* out, const NgSettings* settings, TomlMerge* merge = nullptr,
                  NgLeftOutAreas* leftOut = nullptr)
      : out_(out),
        settings_(settings),
        merge_(merge),
        names_(settings),
        text_(*settings, divisionKey(*settings, merge)),
        leftOut_(leftOut != nullptr ? leftOut : &ownLeftOut_) {}

  // Appends the table of `area`: an empty line, [[area]], its nine values
  // and its types list; an area the revival would refuse is left out and
  // noted instead (it still takes its name).
  void writeArea(const AreaDefinition& area) override;

  // As an output of the conversion: the old file's text before the areas,
  // the areas, the old file's text after them.
  void begin() override;
  void end() override;

  // The areas left out so far.
  const NgLeftOutAreas& leftOut() const { return *leftOut_; }

  // The key Plovix's areas carry: as the old file's last [[division]] table
  // of the division spells it (the revival's editor compares it with exact
  // case), else as the settings give it.
  static std::string_view divisionKey(const NgSettings& settings, const TomlMerge* merge);

 private:
  OutputLine* out_;
  const NgSettings* settings_;
  TomlMerge* merge_;
  NgAreaNamer names_;
  AreasFileText text_;
  NgLeftOutAreas ownLeftOut_;
  NgLeftOutAreas* leftOut_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_AREAS_FILE_WRITER_H_
