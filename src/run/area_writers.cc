#include "run/area_writers.h"

#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "output/number_file_writer.h"
#include "output/toml_area_writer.h"

namespace plovix {

namespace {

// The areas file's writer, handing the areas it left out to the run once
// the last area is written: the run tells them after the commit.
class LeftOutTomlWriter : public AreaSink {
 public:
  LeftOutTomlWriter(OutputLine* out, const NgSettings* ng, TomlMerge* merge,
                    std::vector<NgLeftOut>* leftOut)
      : writer_(out, ng, merge), leftOut_(leftOut) {}

  void begin() override { writer_.begin(); }
  void writeArea(const AreaDefinition& area, const TableLine& row) override {
    writer_.writeArea(area, row);
  }
  void end() override {
    writer_.end();
    *leftOut_ = writer_.leftOut();
  }

 private:
  TomlAreaWriter writer_;
  std::vector<NgLeftOut>* leftOut_;
};

}  // namespace

std::unique_ptr<AreaSink> makeAreaWriter(StatusFile which, OutputLine* out, const RunSettings& run,
                                         TomlMerge* merge, std::vector<NgLeftOut>* leftOut) {
  switch (which) {
    case StatusFile::kControlFile:
      return std::make_unique<ControlFileWriter>(out, run.uploadPath);
    case StatusFile::kMeccaList:
      return std::make_unique<MeccaListWriter>(out, &run.colours, run.language);
    case StatusFile::kAsciiList:
      return std::make_unique<AsciiListWriter>(out, run.language);
    case StatusFile::kTomlFile:
      if (leftOut != nullptr) {
        return std::make_unique<LeftOutTomlWriter>(out, &run.ng, merge, leftOut);
      }
      return std::make_unique<TomlAreaWriter>(out, &run.ng, merge);
    case StatusFile::kNumberFile:
      return std::make_unique<NumberFileWriter>(out, run.numbers);
    case StatusFile::kInput:
    case StatusFile::kHuskyInput:
      break;
  }
  return nullptr;
}

}  // namespace plovix
