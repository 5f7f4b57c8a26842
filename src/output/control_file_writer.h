#ifndef PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
#define PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "text/output_line.h"

namespace plovix {

// The tag field of a block's Desc line: a shorter tag is padded to it.
constexpr size_t kDescTagWidth = 15;

// What opens each block, before the area's number: the keyword and a blank.
constexpr std::string_view kFileAreaOpening = "FileArea ";

// Puts the Desc text of `area` at `at` (room for descTextSize): the tag
// left-aligned in kDescTagWidth columns (a longer one whole), then at once
// the description; returns the end.
char* putDescText(char* at, const AreaDefinition& area);

// The size of the Desc text of `area`.
size_t descTextSize(const AreaDefinition& area);

// Appends the Desc text of `area` to `out`.
void appendDescText(const AreaDefinition& area, std::string* out);

// Writes one FileArea block of the BBS's file area control file per area.
class ControlFileWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer; every block names
  // `uploadPath` as its upload directory.
  ControlFileWriter(OutputLine* out, std::string uploadPath)
      : out_(out), uploadPath_(std::move(uploadPath)) {}

  // Appends the seven-line block of `area`, the last line empty.
  void writeArea(const AreaDefinition& area) override;
  // As an output of the conversion: the block of `area`.

 private:
  OutputLine* out_;
  std::string uploadPath_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
