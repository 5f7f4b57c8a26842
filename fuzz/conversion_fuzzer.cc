// Fuzzes the whole conversion over in-memory files: the input's bytes up to
// the separator line are the settings file, the bytes after it the TTick
// configuration (without a separator the whole input is the settings file
// and the configuration is empty).
//
// The three outputs must follow every rule of their format (checked by
// checkConversionOutputs), must show exactly the areas a plain reference
// reading of both files finds, must not depend on how the configuration's
// source cuts its bytes into reads, and must stay well formed, with the
// areas read before the failure unchanged, when the configuration's reads
// fail part way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/output_checks.h"
#include "fuzz/reference_model.h"
#include "fuzz/toml_checks.h"
#include "output/areas_file_writer.h"
#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "run/conversion.h"
#include "run/run_settings.h"
#include "support/string_byte_source.h"
#include "text/output_line.h"

namespace plovix {
namespace {

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string* bytes) : bytes_(bytes) {}
  Status write(const char* data, size_t size) override {
    bytes_->append(data, size);
    return Status();
  }

 private:
  std::string* bytes_;
};

constexpr size_t kNoFailure = static_cast<size_t>(-1);

// Runs one conversion the way the program does once its files are open.
ConversionOutputs convert(std::string_view settingsBytes, std::string_view ttickBytes, size_t chunk,
                          size_t inputFailsFrom, RunSettings* run) {
  SettingsFile settings{std::string(settingsBytes)};
  StringByteSource input{std::string(ttickBytes), chunk};
  input.failFrom(inputFailsFrom);
  TtickReader reader(&input);
  bool primed = reader.prime();
  PLOVIX_REQUIRE(primed || inputFailsFrom == 0);

  ConversionOutputs outputs;
  StringSink controlSink(&outputs.controlFile);
  StringSink asciiSink(&outputs.asciiList);
  StringSink meccaSink(&outputs.meccaList);
  StringSink tomlSink(&outputs.tomlFile);
  OutputLine controlOut(&controlSink);
  OutputLine asciiOut(&asciiSink);
  OutputLine meccaOut(&meccaSink);
  OutputLine tomlOut(&tomlSink, Rendering::kRaw, LineEnd::kLf);

  readRunSettings(&settings, run);
  ControlFileWriter controlFile(&controlOut, run->uploadPath);
  AsciiListWriter asciiList(&asciiOut, run->language);
  MeccaListWriter meccaList(&meccaOut, &run->colours, run->language);
  AreasFileWriter tomlFile(&tomlOut, &run->ng);
  convertAreas(&reader, *run, {&controlFile, &asciiList, &meccaList, &tomlFile});

  if (inputFailsFrom == kNoFailure) PLOVIX_REQUIRE(!reader.readError());
  return outputs;
}

bool sameArea(const ShownArea& shown, const ReferenceArea& expected) {
  return shown.number == expected.number && shown.level == expected.accessLevel &&
         shown.tag == expected.tag && shown.downloadPath == expected.downloadPath &&
         shown.description == expected.description;
}

}  // namespace
}  // namespace plovix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovix;
  FuzzParts parts = splitFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));

  RunSettings run;
  ConversionOutputs outputs = convert(parts.first, parts.second, 0, kNoFailure, &run);
  std::vector<ShownArea> shown = checkConversionOutputs(outputs, run.colours, run.firstNumber);
  checkTomlFile(outputs.tomlFile, shown, run.ng);
  std::vector<ReferenceArea> expected = referenceAreas(parts.first, parts.second);
  PLOVIX_REQUIRE(shown.size() == expected.size());
  for (size_t i = 0; i < shown.size(); ++i) PLOVIX_REQUIRE(sameArea(shown[i], expected[i]));

  RunSettings inPieces;
  ConversionOutputs pieces =
      convert(parts.first, parts.second, 1 + size % 5, kNoFailure, &inPieces);
  PLOVIX_REQUIRE(pieces.controlFile == outputs.controlFile);
  PLOVIX_REQUIRE(pieces.asciiList == outputs.asciiList);
  PLOVIX_REQUIRE(pieces.meccaList == outputs.meccaList);
  PLOVIX_REQUIRE(pieces.tomlFile == outputs.tomlFile);

  // Every area read whole before the failing read is the same as in the
  // full run. The last one may be cut short; its tag may then escape a SKIP
  // pattern that the whole tag met, so there may be one area more.
  size_t failAt = parts.second.empty() ? 0 : (size * 2654435761u) % parts.second.size();
  RunSettings cutShort;
  ConversionOutputs failed = convert(parts.first, parts.second, 0, failAt, &cutShort);
  std::vector<ShownArea> failedShown =
      checkConversionOutputs(failed, cutShort.colours, cutShort.firstNumber);
  PLOVIX_REQUIRE(failedShown.size() <= shown.size() + 1);
  for (size_t i = 0; i + 1 < failedShown.size(); ++i) {
    PLOVIX_REQUIRE(sameArea(failedShown[i], expected[i]));
  }
  return 0;
}
