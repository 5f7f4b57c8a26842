#ifndef PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
#define PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/render.h"
#include "text/output_line.h"

namespace plovix {

// The tag field of a block's Desc line: a shorter tag is padded to it.
constexpr size_t kDescTagWidth = 15;

// What opens each block, before the area's number: the keyword and a blank.
inline constexpr char kFileAreaOpeningBytes[] = "FileArea ";
constexpr std::string_view kFileAreaOpening = kFileAreaOpeningBytes;

// The Desc text of `area` as pieces of a line: the tag left-aligned in
// kDescTagWidth columns (a longer one whole), then at once the description.
inline auto descPieces(const AreaDefinition& area) {
  return pieces(Padded{area.tag, kDescTagWidth}, area.description);
}

// Sets `out` to the Desc text of `area`, reusing its room.
void assignDescText(const AreaDefinition& area, std::string* out);

// Writes one FileArea block of the BBS's file area control file per area.
class ControlFileWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer; every block names
  // `uploadPath` as its upload directory.
  ControlFileWriter(OutputLine* out, std::string_view uploadPath);

  // Appends the seven-line block of `area`, the last line empty.
  void writeArea(const AreaDefinition& area) override;

 private:
  OutputLine* out_;
  // The text between an area's values, the same in every block: made once
  // for the run with its line ends (the upload line is the same for all).
  std::string afterNumber_;
  std::string afterAccess_;
  std::string afterDescription_;
  std::string afterDownload_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
