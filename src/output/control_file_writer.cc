/*
 * Renders each area as one control file block by setting its values between texts that the
 * constructor joins once from the labels, the line end and the upload path, which all blocks
 * share.
 */
#include "output/control_file_writer.h"

#include <string>
#include <string_view>

namespace plovix {

namespace {

constexpr char kEndFileArea[] = "End FileArea";
// The labels are 22 columns wide so that every value starts in column 23.
constexpr char kAcsLabel[] = "      ACS             ";
constexpr char kDescLabel[] = "      Desc            ";
constexpr char kDownloadLabel[] = "      Download        ";
constexpr char kUploadLabel[] = "      Upload          ";
}  // namespace

// Replaces what `out` held: it is sized to the room the pieces ask for, then cut back to the end
// that putAll returns.
void assignDescText(const AreaDefinition& area, std::string* out) {
  auto desc = descPieces(area);
  out->resize(roomOfAll(desc));
  out->resize(static_cast<size_t>(putAll(&(*out)[0], desc) - out->data()));
}

ControlFileWriter::ControlFileWriter(OutputLine* out, std::string_view uploadPath) : out_(out) {
  std::string_view end = out->lineEnd();
  // Each joined text starts with the line end that closes the value before it, so writeArea adds
  // none itself.
  afterNumber_ = std::string(end).append(kAcsLabel);
  afterAccess_ = std::string(end).append(kDescLabel);
  afterDescription_ = std::string(end).append(kDownloadLabel);
  // Of the two line ends at the close, the second leaves an empty line between blocks.
  afterDownload_ = std::string(end)
                       .append(kUploadLabel)
                       .append(uploadPath)
                       .append(end)
                       .append(kEndFileArea)
                       .append(end)
                       .append(end);
}

// The block goes out as one piece, so a failed write never leaves half of it.
void ControlFileWriter::writeArea(const AreaDefinition& area) {
  writeAll(out_, std::tuple_cat(pieces(kFileAreaOpeningBytes, Number{area.number}, afterNumber_,
                                       area.accessLevel, afterAccess_),
                                descPieces(area),
                                pieces(afterDescription_, area.downloadPath, afterDownload_)));
}

}  // namespace plovix
