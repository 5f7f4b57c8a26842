#include "run/old_control_file.h"

#include <memory>
#include <string_view>

#include "output/control_file_blocks.h"
#include "run/run_files.h"

namespace plovix {

namespace {

// What one read of the old control file takes: a few thousand reads for
// a file of hundreds of megabytes, little memory for the piece.
constexpr size_t kPieceSize = 256 * 1024;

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
  // Not cleared: a small file's read touches only the memory it fills.
  std::unique_ptr<unsigned char[]> piece(new unsigned char[kPieceSize]);
  for (;;) {
    size_t count = 0;
    Status read = source->read(piece.get(), kPieceSize, &count);
    if (!read.ok()) {
      source->close().ignore();  // the read's failure is the one told
      return read;
    }
    if (count == 0) break;
    counter.add(std::string_view(reinterpret_cast<const char*>(piece.get()), count));
  }
  source->close().ignore();  // a read file's close tells nothing of its bytes
  *blocks = counter.count();
  return Status();
}

}  // namespace plovix
