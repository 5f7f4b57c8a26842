#include "output/control_file_writer.h"

#include <string>
#include <string_view>

#include "output/render.h"
#include "text/decimal.h"

namespace plovix {

namespace {

constexpr std::string_view kEndFileArea = "End FileArea";
// The labels are 22 columns wide so that every value starts in column 23.
constexpr std::string_view kAcsLabel = "      ACS             ";
constexpr std::string_view kDescLabel = "      Desc            ";
constexpr std::string_view kDownloadLabel = "      Download        ";
constexpr std::string_view kUploadLabel = "      Upload          ";
}  // namespace

char* putDescText(char* at, const AreaDefinition& area) {
  return put(putPadded(at, area.tag, kDescTagWidth), area.description);
}

size_t descTextSize(const AreaDefinition& area) {
  return paddedSize(area.tag, kDescTagWidth) + area.description.size();
}

void appendDescText(const AreaDefinition& area, std::string* out) {
  size_t start = out->size();
  out->resize(start + descTextSize(area));
  putDescText(&(*out)[start], area);
}

// The block is rendered straight into the output's room, asked for once.
void ControlFileWriter::writeArea(const AreaDefinition& area) {
  std::string_view end = out_->lineEnd();
  size_t size = kFileAreaOpening.size() + kDecimalRoom + kAcsLabel.size() +
                area.accessLevel.size() + kDescLabel.size() + descTextSize(area) +
                kDownloadLabel.size() + area.downloadPath.size() + kUploadLabel.size() +
                uploadPath_.size() + kEndFileArea.size() + 7 * end.size();
  char* at = out_->room(size);
  at = put(putDecimal(put(at, kFileAreaOpening), area.number), end);
  at = put(put(put(at, kAcsLabel), area.accessLevel), end);
  at = put(putDescText(put(at, kDescLabel), area), end);
  at = put(put(put(at, kDownloadLabel), area.downloadPath), end);
  at = put(put(put(at, kUploadLabel), uploadPath_), end);
  at = put(put(put(at, kEndFileArea), end), end);
  out_->finish(at);
}

}  // namespace plovix
