// Micro-benchmarks of the three row writers, which run once per area. The
// lines go to a sink that drops them, so only the formatting is measured;
// the argument is the length of the area's description.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "area/area_definition.h"
#include "output/ascii_list_writer.h"
#include "output/colour_settings.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "text/output_line.h"

namespace plovix {
namespace {

// Takes every line and keeps only its size, so that nothing is optimised away.
class DiscardingSink : public ByteSink {
 public:
  Status write(const char* data, size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes_ += size;
    return Status();
  }
  size_t bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0;
};

// An ordinary area, with a description of `length` characters made of words.
void fillArea(size_t length, AreaDefinition* area) {
  area->tag = "OS2UTIL";
  area->downloadPath = "E:\\FILES\\OS2UTIL";
  area->accessLevel = "Normal";
  area->number = 4711;
  area->description.clear();
  static const char kWords[] = "Utilities and tools for OS/2 from the FidoNet file echo ";
  while (area->description.size() < length) {
    area->description.push_back(kWords[area->description.size() % (sizeof kWords - 1)]);
  }
}

ColourSettings benchColours() {
  return {"lightcyan on blue", "yellow on blue", "white on blue", "lightgreen on blue",
          "gray on blue"};
}

void finish(benchmark::State& state, const DiscardingSink& sink) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(sink.bytes()));
}

void BM_ControlFileWriteArea(benchmark::State& state) {
  DiscardingSink sink;
  OutputLine out(&sink);
  ControlFileWriter writer(&out, "d:\\max\\file\\uncheck");
  AreaDefinition area;
  fillArea(static_cast<size_t>(state.range(0)), &area);
  for (auto _ : state) writer.writeArea(area);
  finish(state, sink);
}
BENCHMARK(BM_ControlFileWriteArea)->Arg(20)->Arg(90);

void BM_AsciiListWriteRow(benchmark::State& state) {
  DiscardingSink sink;
  OutputLine out(&sink);
  AsciiListWriter writer(&out, Language::kGerman);
  AreaDefinition area;
  fillArea(static_cast<size_t>(state.range(0)), &area);
  for (auto _ : state) writer.writeArea(area);
  finish(state, sink);
}
BENCHMARK(BM_AsciiListWriteRow)->Arg(20)->Arg(90);

void BM_MeccaListWriteRow(benchmark::State& state) {
  DiscardingSink sink;
  OutputLine out(&sink);
  ColourSettings colours = benchColours();
  MeccaListWriter writer(&out, &colours, Language::kGerman);
  AreaDefinition area;
  fillArea(static_cast<size_t>(state.range(0)), &area);
  for (auto _ : state) writer.writeArea(area);
  finish(state, sink);
}
BENCHMARK(BM_MeccaListWriteRow)->Arg(20)->Arg(90);

// The three writers in the order a converted area meets them.
void BM_AllWritersOneArea(benchmark::State& state) {
  DiscardingSink sink;
  OutputLine out(&sink);
  ColourSettings colours = benchColours();
  ControlFileWriter control(&out, "d:\\max\\file\\uncheck");
  AsciiListWriter ascii(&out, Language::kGerman);
  MeccaListWriter mecca(&out, &colours, Language::kGerman);
  AreaDefinition area;
  fillArea(static_cast<size_t>(state.range(0)), &area);
  for (auto _ : state) {
    control.writeArea(area);
    ascii.writeArea(area);
    mecca.writeArea(area);
  }
  finish(state, sink);
}
BENCHMARK(BM_AllWritersOneArea)->Arg(20)->Arg(90);

}  // namespace
}  // namespace plovix

BENCHMARK_MAIN();
