#include "run/number_file.h"

#include "output/decimal.h"
#include "run/run_files.h"

namespace plovix {

OldNumberFile readOldNumberFile(Env* env, const std::string& name, const FileIdentity& written) {
  OldNumberFile file;
  std::string bytes;
  if (written.regular) {
    std::unique_ptr<OpenFile> source;
    Status opened = openWrittenFileToRead(env, name, written, &source, &file.stamp);
    if (!opened.ok()) {
      file.reason = opened.reason();
      return file;
    }
    WholeRead read = readWhole(source.get(), kNumberFileLimit, &bytes);
    if (read == WholeRead::kTooLarge) file.reason = std::string(kNumberFileTooLargeReason);
    if (read == WholeRead::kFirstReadFailed || read == WholeRead::kLaterReadFailed) {
      file.reason = source->failure().reason();
    }
    source->close();
    if (read != WholeRead::kRead) return file;
    file.read = true;
  }
  NumbersRefusal refusal;
  file.numbers = AreaNumbers::parse(bytes, &refusal);
  if (!file.numbers) {
    file.line = refusal.line;
    file.reason = refusal.reason;
  }
  return file;
}

std::string oldNumberFileWhere(const OldNumberFile& file, const std::string& name) {
  return fileLineWhere(name, file.line);
}

}  // namespace plovix
