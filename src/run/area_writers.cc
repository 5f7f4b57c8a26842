/*
 * Picks the sink class for one output and hands it over as a fresh object owned by the caller,
 * passing each only the settings its constructor asks for.
 */
#include "run/area_writers.h"

#include "output/areas_file_writer.h"
#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "output/number_file_writer.h"

namespace plovix {

std::unique_ptr<AreaSink> makeAreaWriter(StatusFile which, OutputLine* out,
                                         const RunSettings& settings, TomlMerge* merge,
                                         NgLeftOutAreas* leftOut) {
  switch (which) {
    case StatusFile::kControlFile:
      return std::make_unique<ControlFileWriter>(out, settings.uploadPath);
    case StatusFile::kMeccaList:
      return std::make_unique<MeccaListWriter>(out, &settings.colours, settings.language,
                                               settings.listGeometry);
    case StatusFile::kAsciiList:
      return std::make_unique<AsciiListWriter>(out, settings.language, settings.listGeometry);
    // The one case that takes `merge` and `leftOut`; for the other outputs both are ignored.
    case StatusFile::kAreasFile:
      return std::make_unique<AreasFileWriter>(out, &settings.ng, merge, leftOut);
    case StatusFile::kNumberFile:
      return std::make_unique<NumberFileWriter>(out, settings.numbers);
    // These have no writer, so they leave the switch and reach the null return; a caller has to
    // test for it before using the sink.
    case StatusFile::kInput:
    case StatusFile::kHuskyInput:
    case StatusFile::kEchoList:
      break;
  }
  return nullptr;
}

}  // namespace plovix
