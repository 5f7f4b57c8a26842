#include "run/old_control_file.h"

#include <memory>
#include <string_view>
#include <vector>

#include "output/control_file_blocks.h"
#include "run/run_files.h"

namespace plovix {

namespace {

// What one read of the old control file takes.
constexpr size_t kPieceSize = 64 * 1024;

}  // namespace

Status countOldControlFile(Env* env, const std::string& name, const FileIdentity& written,
                           std::optional<size_t>* blocks) {
  blocks->reset();
  if (!written.regular) return Status();
  std::unique_ptr<OpenFile> source;
  FileIdentity stamp;
  Status opened = openWrittenFileToRead(env, name, written, &source, &stamp);
  if (!opened.ok()) return opened;
  ControlFileBlockCounter counter;
  std::vector<unsigned char> piece(kPieceSize);
  for (;;) {
    size_t count = 0;
    Status read = source->read(piece.data(), piece.size(), &count);
    if (!read.ok()) {
      source->close().ignore();  // the read's failure is the one told
      return read;
    }
    if (count == 0) break;
    counter.add(std::string_view(reinterpret_cast<const char*>(piece.data()), count));
  }
  source->close().ignore();  // a read file's close tells nothing of its bytes
  *blocks = counter.count();
  return Status();
}

}  // namespace plovix
