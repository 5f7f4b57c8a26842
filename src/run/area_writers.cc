/*
 * Picks the writer class for one output of the run and hands it the settings it needs; the caller
 * owns the result.
 */
#include "run/area_writers.h"

#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "output/number_file_writer.h"
#include "output/toml_area_writer.h"

namespace plovix {

std::unique_ptr<AreaSink> makeAreaWriter(StatusFile which, OutputLine* out, const RunSettings& run,
                                         TomlMerge* merge, NgLeftOutAreas* leftOut) {
  switch (which) {
    case StatusFile::kControlFile:
      return std::make_unique<ControlFileWriter>(out, run.uploadPath);
    case StatusFile::kMeccaList:
      // The colours go in by address, as do the areas file's settings below, which is why `run`
      // must outlive the writer.
      return std::make_unique<MeccaListWriter>(out, &run.colours, run.language);
    case StatusFile::kAsciiList:
      return std::make_unique<AsciiListWriter>(out, run.language);
    case StatusFile::kTomlFile:
      return std::make_unique<TomlAreaWriter>(out, &run.ng, merge, leftOut);
    case StatusFile::kNumberFile:
      return std::make_unique<NumberFileWriter>(out, run.numbers);
    // Listed by name, with no default case, so that a compiler's switch warning can catch a new
    // value.
    case StatusFile::kInput:
    case StatusFile::kHuskyInput:
      break;
  }
  return nullptr;
}

}  // namespace plovix
