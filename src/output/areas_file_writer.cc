#include "output/areas_file_writer.h"

#include <utility>

namespace plovix {

void AreasFileWriter::writeArea(const AreaDefinition& area) {
  // Every converted area takes its name, so that the names of the others
  // do not depend on which ones the revival would refuse.
  std::string name = names_.nameOf(area);
  std::string_view refusal;
  std::string_view lead = merge_ != nullptr ? merge_->textLead() : std::string_view();
  // The table goes out in one piece, so a failed write never leaves half of it.
  if (text_.write(area, name, lead, out_, &refusal)) {
    if (merge_ != nullptr) merge_->textStarted();
    return;
  }
  if (leftOut_->told.size() < NgLeftOutAreas::kTold) {
    leftOut_->told.push_back(NgLeftOut{area.tag, std::string(refusal)});
  } else {
    ++leftOut_->more;
  }
}

std::string_view AreasFileWriter::divisionKey(const NgSettings& settings, const TomlMerge* merge) {
  if (merge != nullptr && merge->counts().divisionFound) return merge->counts().divisionKey;
  return settings.division;
}

void AreasFileWriter::begin() {
  if (merge_ != nullptr) merge_->writeBefore(out_);
}

void AreasFileWriter::end() {
  if (merge_ != nullptr) merge_->writeAfter(out_);
}

}  // namespace plovix
