#include "run/number_file.h"

#include "run/run_files.h"

namespace plovix {

OldNumberFile readOldNumberFile(Env* env, const std::string& name, const FileIdentity& written) {
  OldNumberFile file;
  std::string bytes;
  if (written.regular) {
    std::unique_ptr<OpenFile> source;
    file.status = openWrittenFileToRead(env, name, written, &source, &file.stamp);
    if (!file.status.ok()) return file;
    file.status = readWholeFile(source.get(), kNumberFileLimit, &bytes);
    source->close().ignore();  // a read file's close tells nothing of its bytes
    if (!file.status.ok()) return file;
    file.read = true;
  }
  file.status = AreaNumbers::parse(bytes, &file.numbers);
  return file;
}

}  // namespace plovix
