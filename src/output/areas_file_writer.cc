#include "output/areas_file_writer.h"

#include <utility>

namespace plovix {

void AreasFileWriter::writeArea(const AreaDefinition& area) {
  // Every converted area takes its name, so that the names of the others
  // do not depend on which ones the revival would refuse.
  std::string name = names_.nameOf(area);
  std::string_view refusal;
  std::string_view text = text_.render(area, name, &refusal);
  if (!refusal.empty()) {
    if (leftOut_->told.size() < NgLeftOutAreas::kTold) {
      leftOut_->told.push_back(NgLeftOut{area.tag, std::string(refusal)});
    } else {
      ++leftOut_->more;
    }
    return;
  }
  if (merge_ != nullptr) merge_->startText(out_);
  // The table goes out in one write, so a failed write never leaves half of it.
  out_->writeBytes(text);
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
