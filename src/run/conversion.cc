#include "run/conversion.h"

#include <cstdint>
#include <string>
#include <vector>

#include "output/number_file_text.h"
#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// Hands each converted area to the sinks.
class WritingVisitor : public AreaVisitor {
 public:
  WritingVisitor(const std::vector<AreaSink*>& sinks, AreaVisitor* also)
      : sinks_(sinks), also_(also) {}

  void convertedArea(const AreaDefinition& area) override {
    for (AreaSink* sink : sinks_) sink->writeArea(area);
    if (also_ != nullptr) also_->convertedArea(area);
  }
  void skippedArea(const AreaDefinition& area) override {
    if (also_ != nullptr) also_->skippedArea(area);
  }
  void numberPastFile(const AreaDefinition& area) override {
    if (also_ != nullptr) also_->numberPastFile(area);
  }

 private:
  const std::vector<AreaSink*>& sinks_;
  AreaVisitor* also_;
};

// Whether `description` says nothing: empty, or space bytes alone.
bool blankDescription(std::string_view description) {
  for (char byte : description) {
    if (!isSpaceInLine(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}

// Gives `area`, when its own description says nothing, the description the
// echo lists have for its tag.
void fillFromEchoLists(const EchoDescriptions* lists, AreaDefinition* area) {
  area->descriptionList = AreaDefinition::kOwnDescription;
  if (lists == nullptr || !blankDescription(area->description)) return;
  EchoDescription found = lists->find(area->tag);
  if (found.text.empty()) return;
  area->description.assign(found.text);
  area->descriptionList = found.list;
  area->descriptionReplaced = found.met.replaced;
}

}  // namespace

void visitAreas(AreaReader* reader, const RunSettings& settings, AreaVisitor* visitor) {
  const TagRuleIndex& skipRules = *settings.skip;
  const TagRuleIndex& privRules = *settings.priv;
  AreaDefinition area;
  std::string foldedTag;  // the tag in the form both lists compare
  // Counted in 64 bits: past the 32-bit range the numbers go on, so no two
  // areas share one.
  int64_t areaNumber = settings.firstNumber;
  while (reader->nextAreaTag(&area)) {
    foldLetters(area.tag, &foldedTag);
    if (skipRules.firstMatch(foldedTag) != nullptr) {
      reader->skipRestOfLine();
      visitor->skippedArea(area);
      continue;
    }
    const TagRule* priv = privRules.firstMatch(foldedTag);
    area.accessLevel.assign(priv != nullptr ? priv->value : settings.defaultPriv);
    reader->readRestOfArea(&area);
    fillFromEchoLists(settings.echoDescriptions, &area);
    if (settings.numbers != nullptr) {
      area.number = settings.numbers->numberFor(area.tag, settings.firstNumber);
      if (!fitsNumberFile(area.number)) visitor->numberPastFile(area);
    } else {
      area.number = areaNumber++;
    }
    visitor->convertedArea(area);
  }
}

void convertAreas(AreaReader* reader, const RunSettings& settings,
                  const std::vector<AreaSink*>& sinks, AreaVisitor* also) {
  for (AreaSink* sink : sinks) sink->begin();
  WritingVisitor visitor(sinks, also);
  visitAreas(reader, settings, &visitor);
  for (AreaSink* sink : sinks) sink->end();
}

}  // namespace plovix
