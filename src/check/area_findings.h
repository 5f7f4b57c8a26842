#ifndef PLOVIX_CHECK_AREA_FINDINGS_H_
#define PLOVIX_CHECK_AREA_FINDINGS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/description_findings.h"
#include "check/findings.h"
#include "check/repeated_notes.h"
#include "check/rule_use.h"
#include "output/areas_file_text.h"
#include "output/ng_area_name.h"
#include "run/conversion.h"
#include "run/run_plan.h"
#include "text/hash_tally.h"

namespace plovix {

// Goes through the areas as a run does and notes what a run would write
// badly or what the BBSs would read otherwise than meant, and the lines the
// reader passed over that may have meant more; counts the areas.
class AreaFindings : public AreaVisitor, public PassedLineListener {
 public:
  // Notes into `findings`; `reader` tells the lines of the area just read;
  // `ng` is set when the areas file would be written; `run` are the run's
  // settings. Findings about an output that `plan` turns off are not noted.
  AreaFindings(SettingsFile* settings, const AreaReader* reader, const NgSettings* ng,
               const RunSettings& run, const RunPlan& plan, Rendering rendering,
               Findings* findings);

  void convertedArea(const AreaDefinition& area) override;
  void skippedArea(const AreaDefinition& area) override;
  // Notes the first area numbered past what the number file holds, where a
  // run stops; the areas after it would be so too.
  void numberPastFile(const AreaDefinition& area) override;
  void areaWithoutTag(size_t line) override;
  void longLinePassed(size_t line, size_t length, bool leftOut) override;
  void areaRefused(size_t line, const Status& refusal) override;

  // Notes the SKIP, Priv, ngpath and ngtypes rules no area needs; after the
  // last area.
  void noteIdleRules();

  // Notes what the descriptions and tags of all areas give the lists, and
  // what each echo list of `lists` gave; after the last area.
  void noteDescriptions(const std::vector<PreparedEchoList>& lists) {
    descriptions_.noteTotals(lists);
  }

  // Notes every tag given again (in any letter case) with the line of its
  // first area; after the last area. Only the hashes of the tags are kept
  // while the areas are gone through; when two agree, `reader` is read again
  // (as a run reads it, with the rules of `settings` and `run`) for the
  // tags of those hashes alone.
  void noteTagsGivenAgain(AreaReader* reader, const RunSettings& settings);
  // Tells, for each kind of finding of an area told for its first areas
  // only, how many more areas have it. Call last.
  void noteRepeated() { repeatedNotes_.finish(findings_); }

  size_t areaLines() const { return converted_ + skipped_; }
  size_t converted() const { return converted_; }
  size_t skipped() const { return skipped_; }
  // Converted areas the areas file would leave out.
  size_t leftOutOfAreasFile() const { return leftOut_; }
  // Whether an area got a number the number file cannot hold.
  bool numberedPastFile() const { return pastFile_; }
  // Converted areas per access level, in the order the levels first came.
  const std::vector<std::pair<std::string, size_t>>& levels() const { return levels_; }

 private:
  // Notes the rules of `rules` that never matched ("matches no " `none`)
  // or, unless `each` is empty, that an earlier rule beat for every `each`
  // they matched; past the first of each, counts them.
  void noteIdleMatchRules(const std::vector<TagRule>& rules, const RuleUse& use,
                          const std::string& kind, const std::string& none,
                          const std::string& each);

  using Kind = RepeatedNotes::Kind;
  // Whether a finding of `kind` for the area just read (or for line `line`
  // of its file) is still told: past the first of each kind, they are
  // counted.
  bool tell(Kind kind) {
    return repeatedNotes_.tell(
        kind, AreaPlace{1 + reader_->areaFile(), reader_->areaLine(), reader_->areaOrder()});
  }
  bool tellAtLine(Kind kind, size_t line) {
    return repeatedNotes_.tell(kind, AreaPlace{1 + reader_->areaFile(), line, 0});
  }
  // Notes `message` and why a finding of `kind` matters, at its severity,
  // at the area just read.
  void add(Kind kind, std::string message) {
    add(RepeatedNotes::severity(kind), std::move(message) + RepeatedNotes::why(kind));
  }
  // Notes `message` at the area just read.
  void add(Severity severity, std::string message) {
    findings_->add(severity, 1 + reader_->areaFile(), reader_->areaLine(), std::move(message),
                   reader_->areaOrder());
  }
  // Notes `message` at line `line` of the input.
  void addAtLine(Severity severity, size_t line, std::string message) {
    findings_->add(severity, 1 + reader_->areaFile(), line, std::move(message));
  }
  // Notes a description the reader cut, with what the cut dropped.
  void noteDescriptionCut(const AreaDefinition& area, const LineRest& cut);
  // What only the control file would show badly.
  void checkControlFile(const AreaDefinition& area);
  void checkControlFileLines(const AreaDefinition& area);
  void checkRevival(const AreaDefinition& area);
  void countLevel(const std::string& level);
  // On the second look: notes `area` when its tag came before.
  void noteTagGivenAgain(const AreaDefinition& area);

  const AreaReader* reader_;
  const NgSettings* ng_;
  bool controlFile_;  // the control file is written
  bool meccaList_;    // the MECCA list is written
  Rendering rendering_;
  Findings* findings_;
  const std::vector<TagRule>& skipRules_;
  const std::vector<TagRule>& privRules_;
  const std::vector<TagRule>& ngRules_;
  const std::vector<TagRule>& typesRules_;
  const TagRuleIndex& ngIndex_;  // maps the download paths, as the areas file does
  RuleUse skipUse_;
  RuleUse privUse_;
  RuleUse ngUse_;
  RuleUse typesUse_;
  std::string foldedTag_;   // of the area just gone through, as the rules compare it
  std::string foldedPath_;  // of its download path
  RepeatedNotes repeatedNotes_;
  DescriptionFindings descriptions_;
  NgAreaNamer ngNames_;                     // names the areas as the areas file would
  std::unique_ptr<AreasFileText> ngText_;   // renders them so, once set up for the run
  HashTally tagHashes_;                     // foldedHash of each converted tag
  std::vector<uint64_t> repeated_;          // sorted hashes that came more than once
  std::map<std::string, size_t> tagLines_;  // folded repeated tag, first line
  bool secondLook_ = false;                 // reading again for the repeated tags
  std::vector<std::pair<std::string, size_t>> levels_;
  std::unordered_map<std::string, size_t> levelPlaces_;  // a level's place in levels_
  size_t converted_ = 0;
  size_t skipped_ = 0;
  size_t leftOut_ = 0;
  bool pastFile_ = false;
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_AREA_FINDINGS_H_
