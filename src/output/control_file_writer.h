#ifndef PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
#define PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_

#include <cstddef>
#include <string>

#include "output/output_line.h"
#include "ttick/area_definition.h"

namespace plovix {

// The tag field of a block's Desc line: a shorter tag is padded to it.
constexpr size_t kDescTagWidth = 15;

// Appends the Desc text of `area` to `out`: the tag left-aligned in
// kDescTagWidth columns (a longer one whole), then at once the description.
void appendDescText(const AreaDefinition& area, std::string* out);

// Writes one FileArea block of the BBS's file area control file per area.
class ControlFileWriter {
 public:
  // The upload directory every block names.
  static constexpr const char* kUploadPath = "d:\\max\\file\\uncheck";

  // Writes to `out`, which must outlive the writer.
  explicit ControlFileWriter(OutputLine* out) : out_(out) {}

  // Appends the seven-line block of `area`, the last line empty.
  void writeArea(const AreaDefinition& area);

 private:
  OutputLine* out_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_CONTROL_FILE_WRITER_H_
