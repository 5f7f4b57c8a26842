#ifndef PLOVIX_DRIVER_OPEN_FILE_H_
#define PLOVIX_DRIVER_OPEN_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "output/output_line.h"
#include "text/byte_source.h"

namespace plovix {

// Which file an open file is, to tell two names of one file apart.
struct FileIdentity {
  bool regular = false;  // only regular files are compared
  uint64_t device = 0;
  uint64_t inode = 0;

  // Both are the same regular file.
  bool sameRegularFile(const FileIdentity& other) const {
    return regular && other.regular && device == other.device && inode == other.inode;
  }
};

// One open file as the run uses it: read as an input, written as an output.
class OpenFile : public ByteSource, public ByteSink {
 public:
  // Whether the file can go back to its first byte (not a pipe or terminal).
  virtual bool rewindable() const = 0;
  // Cuts a regular file to 0 bytes; other files need nothing. False on failure.
  virtual bool empty() = 0;
  // Closes the file; false when the close reported a failure.
  virtual bool close() = 0;
  // The file's identity.
  virtual FileIdentity identity() const = 0;
  // How a line is best shown on this file: terminals get glyphs.
  virtual Rendering rendering() const = 0;
};

// Opens the run's files by name; the platform's, or a test's fake.
class FileOpener {
 public:
  virtual ~FileOpener() = default;

  // Opens `name` for reading; null when it cannot be opened.
  virtual std::unique_ptr<OpenFile> openForReading(const std::string& name) = 0;
  // Opens `name` for writing, created when missing, its content kept until
  // empty(); null when it cannot be opened.
  virtual std::unique_ptr<OpenFile> openForWriting(const std::string& name) = 0;
  // Opens the process's controlling terminal; null when it has none.
  virtual std::unique_ptr<OpenFile> openControllingTerminal() = 0;
};

}  // namespace plovix

#endif  // PLOVIX_DRIVER_OPEN_FILE_H_
