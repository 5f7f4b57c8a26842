#include "output/control_file_writer.h"

#include "output/box_chars.h"
#include "output/decimal.h"

namespace plovix {

namespace {

// The labels are 22 columns wide so that every value starts in column 23.
constexpr const char* kAcsLabel = "      ACS             ";
constexpr const char* kDescLabel = "      Desc            ";
constexpr const char* kDownloadLabel = "      Download        ";
constexpr const char* kUploadLabel = "      Upload          ";
constexpr size_t kTagWidth = 15;

}  // namespace

void ControlFileWriter::writeArea(const AreaDefinition& area) {
  line_.assign("FileArea ");
  appendDecimal(&line_, area.number);
  out_->writeLine(line_);

  line_.assign(kAcsLabel);
  line_.append(area.accessLevel);
  out_->writeLine(line_);

  line_.assign(kDescLabel);
  size_t tagStart = line_.size();
  line_.append(area.tag);
  padTo(&line_, tagStart, kTagWidth);
  line_.append(area.description);
  out_->writeLine(line_);

  line_.assign(kDownloadLabel);
  line_.append(area.downloadPath);
  out_->writeLine(line_);

  line_.assign(kUploadLabel);
  line_.append(kUploadPath);
  out_->writeLine(line_);

  releaseHugeRoom(&line_);
  out_->writeLine("End FileArea");
  out_->writeLine("");
}

}  // namespace plovix
