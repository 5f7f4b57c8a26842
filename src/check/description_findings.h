#ifndef PLOVIX_CHECK_DESCRIPTION_FINDINGS_H_
#define PLOVIX_CHECK_DESCRIPTION_FINDINGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "area/area_definition.h"
#include "check/findings.h"
#include "check/repeated_notes.h"
#include "run/run_plan.h"
#include "run/run_preparation.h"
#include "run/run_settings.h"
#include "text/output_line.h"

namespace plovix {

// What the callers who read the lists get of the areas' descriptions and
// tags, noted as the areas are gone through: descriptions written in UTF-8
// that charset cp437 shows byte by byte, characters charset utf-8 had to
// write as "?", tags wider than the lists' tag column, and the descriptions
// the echo lists gave.
class DescriptionFindings {
 public:
  // How many areas a note names before it counts the rest.
  static constexpr size_t kNamedAreas = 3;

  // Notes into `findings` what the run with `settings` and `plan` would
  // write; the tag column is noted only where a list is written.
  DescriptionFindings(const RunSettings& settings, const RunPlan& plan, Rendering rendering,
                      Findings* findings, RepeatedNotes* repeated);

  // Looks at the converted `area`, read at `place`.
  void convertedArea(const AreaDefinition& area, const AreaPlace& place);

  // Notes what the areas gave together, after the last one, and each echo
  // list of `lists` (as the preparation read them) with its usable lines
  // and the areas it gave a description.
  void noteTotals(const std::vector<PreparedEchoList>& lists);

 private:
  void noteUtf8Descriptions();
  void noteLongTags();
  void noteEchoLists(const std::vector<PreparedEchoList>& lists);

  const RunSettings& settings_;
  bool lists_;  // the ASCII or the MECCA list is written
  Rendering rendering_;
  Findings* findings_;
  RepeatedNotes* repeated_;  // counts the notes past the first of their kind
  // Descriptions that hold UTF-8 under charset cp437: the count, the first
  // place and the first tags.
  size_t utf8Descriptions_ = 0;
  AreaPlace firstUtf8_;
  std::vector<std::string> utf8Tags_;
  // Tags wider than the tag column: the count, and the first longest.
  size_t longTags_ = 0;
  std::string longestTag_;
  AreaPlace longestPlace_;
  // Areas that took their description from each echo list.
  std::vector<size_t> filled_;
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_DESCRIPTION_FINDINGS_H_
