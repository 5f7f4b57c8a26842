#include "output/control_file_writer.h"

#include <string>
#include <string_view>

#include "output/box_chars.h"
#include "output/decimal.h"

namespace plovix {

namespace {

// The labels are 22 columns wide so that every value starts in column 23.
constexpr std::string_view kAcsLabel = "      ACS             ";
constexpr std::string_view kDescLabel = "      Desc            ";
constexpr std::string_view kDownloadLabel = "      Download        ";
constexpr std::string_view kUploadLabel = "      Upload          ";
}  // namespace

void appendDescText(const AreaDefinition& area, std::string* out) {
  size_t tagStart = out->size();
  out->append(area.tag);
  padTo(out, tagStart, kDescTagWidth);
  out->append(area.description);
}

// Each line is rendered straight into the output's line holder.
void ControlFileWriter::writeArea(const AreaDefinition& area) {
  std::string* line = out_->startLine();
  line->append("FileArea ");
  appendDecimal(line, area.number);
  out_->endLine();

  line = out_->startLine();
  line->append(kAcsLabel);
  line->append(area.accessLevel);
  out_->endLine();

  line = out_->startLine();
  line->append(kDescLabel);
  appendDescText(area, line);
  out_->endLine();

  line = out_->startLine();
  line->append(kDownloadLabel);
  line->append(area.downloadPath);
  out_->endLine();

  line = out_->startLine();
  line->append(kUploadLabel);
  line->append(uploadPath_);
  out_->endLine();

  out_->writeLine("End FileArea");
  out_->writeLine("");
}

}  // namespace plovix
