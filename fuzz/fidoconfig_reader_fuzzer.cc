// Fuzzes the reader of Husky's configuration: the input is cut at each
// separator line into up to four files, "config" (the configuration read)
// and "a", "b", "c", which it and the others may include, also in cycles.
//
// Checked: no crash, no hang and bounded memory on any bytes; both passes
// agree (a configuration the first pass takes gives exactly its stored
// areas in the second, without a read failure); every area fits the record;
// every problem names a file that was opened and a line that exists.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fidoconfig/fidoconfig_reader.h"
#include "support/fake_file_system.h"

namespace plovix {
namespace {

constexpr std::string_view kSeparator = "\n====\n";
constexpr const char* kNames[] = {"config", "a", "b", "c"};

bool fixedEnvironment(const std::string& name, std::string* value) {
  if (name != "HOME") return false;
  *value = "/home/sysop";
  return true;
}

size_t lineCount(const std::string& bytes) {
  size_t lines = 1;
  for (char c : bytes) lines += c == '\n' ? 1 : 0;
  return lines;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace
}  // namespace plovix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovix;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  FakeFileSystem files;
  uint64_t inode = 1;
  for (const char* name : kNames) {
    size_t cut = input.find(kSeparator);
    FakeFile& file = files.files[name];
    file.bytes = std::string(input.substr(0, cut));
    file.inode = inode++;
    // The first byte of a file also picks how it is handed out: in small
    // reads, or whole.
    file.readChunk = file.bytes.empty() ? 0 : static_cast<unsigned char>(file.bytes[0]) % 4;
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + kSeparator.size());
  }

  FidoconfigReader reader(&files, "config", fixedEnvironment);
  check(reader.check().ok());
  for (const ConfigProblem& problem : reader.problems()) {
    check(problem.file >= 0 && static_cast<size_t>(problem.file) < reader.fileNames().size());
    const std::string& bytes = files.files[reader.fileNames()[problem.file]].bytes;
    check(problem.line >= 1 && problem.line <= lineCount(bytes));
  }
  check(reader.fileNames().size() == reader.fileIdentities().size());
  check(reader.passthroughAreas() <= reader.fileAreaLines());
  check(reader.start().ok());
  AreaDefinition area;
  size_t areas = 0;
  while (reader.nextAreaTag(&area)) {
    reader.readRestOfArea(&area);
    check(area.description.size() <= AreaDefinition::kDescriptionRoom);
    ++areas;
  }
  if (!reader.refused()) {
    check(!reader.readError());
    check(areas + reader.passthroughAreas() == reader.fileAreaLines());
  }
  return 0;
}
