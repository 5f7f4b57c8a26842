#ifndef PLOVIX_RUN_AREA_WRITERS_H_
#define PLOVIX_RUN_AREA_WRITERS_H_

#include <memory>
#include <vector>

#include "output/area_sink.h"
#include "output/areas_file_writer.h"
#include "output/toml_merge.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "text/output_line.h"

namespace plovix {

// The writer of the output `which` into `out`, with the settings of `settings`
// (which must outlive it); the areas file's writer puts its areas into the
// kept text of `merge` and the areas it has to leave out into `leftOut`
// when that is set. Null for the inputs and the echo lists.
std::unique_ptr<AreaSink> makeAreaWriter(StatusFile which, OutputLine* out,
                                         const RunSettings& settings, TomlMerge* merge,
                                         NgLeftOutAreas* leftOut = nullptr);

}  // namespace plovix

#endif  // PLOVIX_RUN_AREA_WRITERS_H_
