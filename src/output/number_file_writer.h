#ifndef PLOVIX_OUTPUT_NUMBER_FILE_WRITER_H_
#define PLOVIX_OUTPUT_NUMBER_FILE_WRITER_H_

#include <string>
#include <string_view>

#include "output/area_numbers.h"
#include "output/area_sink.h"
#include "text/output_line.h"

namespace plovix {

// Writes the number file: once every area is numbered, the whole book,
// the tags this run does not convert included.
class NumberFileWriter : public AreaSink {
 public:
  // Writes the lines of `numbers` (which must outlive it; null: nothing) to `out`.
  NumberFileWriter(OutputLine* out, const AreaNumbers* numbers) : out_(out), numbers_(numbers) {}

  void writeArea(const AreaDefinition&) override {}
  // Writes the book, now that no area will get another number.
  void end() override;

 private:
  // Appends `tag` as the file writes it to `block`, or hands it on in blocks.
  void appendTag(std::string_view tag, std::string* block);

  OutputLine* out_;
  const AreaNumbers* numbers_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NUMBER_FILE_WRITER_H_
