#include "driver/conversion.h"

#include <cstdint>
#include <vector>

namespace plovix {

namespace {

// Hands each converted area to the writers; the table row is rendered once
// for both lists.
class WritingVisitor : public AreaVisitor {
 public:
  explicit WritingVisitor(const AreaWriters& writers) : writers_(writers) {}

  void convertedArea(const AreaDefinition& area) override {
    writers_.controlFile->writeArea(area);
    table::rowLine(area, &row_);
    writers_.asciiList->writeRow(row_);
    writers_.meccaList->writeRow(area, row_);
    if (writers_.tomlFile != nullptr) writers_.tomlFile->writeArea(area);
  }
  void skippedArea(const AreaDefinition&) override {}

 private:
  AreaWriters writers_;
  TableLine row_;
};

}  // namespace

void visitAreas(SettingsFile* settings, AreaReader* reader, const RunSettings& run,
                AreaVisitor* visitor) {
  // The two rule lists every area is tested against, read once.
  const std::vector<TagRule>& skipRules = settings->tagRules("SKIP", PatternKind::kRest);
  const std::vector<TagRule>& privRules = settings->tagRules("Priv", PatternKind::kWord);
  AreaDefinition area;
  // Counted in 64 bits: past the 32-bit range the numbers go on, so no two
  // areas share one.
  int64_t areaNumber = run.firstNumber;
  while (reader->nextAreaTag(&area)) {
    if (firstMatchingRule(skipRules, area.tag) != nullptr) {
      reader->skipRestOfLine();
      visitor->skippedArea(area);
      continue;
    }
    const TagRule* priv = firstMatchingRule(privRules, area.tag);
    area.accessLevel.assign(priv != nullptr ? priv->value : run.defaultPriv);
    reader->readRestOfArea(&area);
    area.number = areaNumber++;
    visitor->convertedArea(area);
  }
}

void convertAreas(SettingsFile* settings, AreaReader* reader, const RunSettings& run,
                  const AreaWriters& writers) {
  writers.asciiList->writeHeader();
  writers.meccaList->writeHeader();
  WritingVisitor visitor(writers);
  visitAreas(settings, reader, run, &visitor);
  writers.asciiList->writeFooter();
  writers.meccaList->writeFooter();
}

}  // namespace plovix
