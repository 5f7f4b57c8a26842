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
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;      // last change of the content
  int64_t modifiedNanoseconds = 0;

  // Both are the same regular file.
  bool sameRegularFile(const FileIdentity& other) const {
    return regular && other.regular && device == other.device && inode == other.inode;
  }
  // Both are the same regular file with the same size and the same time of
  // its last change: nobody wrote to it or put another file in its place.
  bool sameUnchangedFile(const FileIdentity& other) const {
    return sameRegularFile(other) && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
  }
};

// What the dry run finds out about an output without opening it.
struct WriteProbe {
  std::string reason;     // why a run could not write it; empty when it could
  FileIdentity identity;  // of the file there now, if any
  std::string path;       // where the file is or would be made, links followed
};

// One open file as the run uses it: read as an input, written as an output.
//
// An output's old content stays until the run has ended well: a regular
// file gets its new content in a temporary file beside it, which replaces it
// only on commit; a terminal, device or pipe gets every line at once.
class OpenFile : public ByteSource, public ByteSink {
 public:
  // Gets an output ready for its first line, once every file of the run is
  // open: a temporary file beside a regular file (or, where none can be
  // made, the file itself emptied). False on failure.
  virtual bool startWriting() = 0;
  // Makes everything written durable in the temporary file, with the old
  // file's permissions; false on failure. Nothing to do for other files.
  virtual bool finishWriting() = 0;
  // Puts the finished temporary file in the place of the old file; false
  // on failure.
  virtual bool replaceOld() = 0;
  // Whether the new content waits in a temporary file until replaceOld;
  // false where it goes straight into the file.
  virtual bool staged() const { return true; }
  // Removes the temporary file, if any; the old file keeps its content.
  virtual void discard() = 0;
  // Closes the file; false when the close reported a failure.
  virtual bool close() = 0;
  // The file's identity.
  virtual FileIdentity identity() const = 0;
  // How a line is best shown on this file: terminals get glyphs.
  virtual Rendering rendering() const = 0;
  // Why the first operation that failed on this file failed, in the
  // system's words; empty while nothing failed.
  virtual std::string failureReason() const = 0;
};

// Opens the run's files by name; the platform's, or a test's fake.
class FileOpener {
 public:
  virtual ~FileOpener() = default;

  // Opens `name` for reading; null when it cannot be opened, with the
  // reason in `reason`.
  virtual std::unique_ptr<OpenFile> openForReading(const std::string& name,
                                                   std::string* reason) = 0;
  // Opens `name` for writing, created when missing, its content kept until
  // the run commits; null when it cannot be opened, with the reason.
  virtual std::unique_ptr<OpenFile> openForWriting(const std::string& name,
                                                   std::string* reason) = 0;
  // Opens the process's controlling terminal; null when it has none.
  virtual std::unique_ptr<OpenFile> openControllingTerminal() = 0;
  // The outputs are about to replace the old files: signals that would end
  // the process wait until it has ended, so no replacing stops half way.
  virtual void holdSignals() = 0;
  // What a run would meet when it opens `name` for writing, found without
  // opening or creating anything. For the dry run.
  virtual WriteProbe probeWriting(const std::string& name) = 0;
  // Whether the process has a controlling terminal, found without opening
  // it for writing. For the dry run.
  virtual bool hasControllingTerminal() = 0;
};

}  // namespace plovix

#endif  // PLOVIX_DRIVER_OPEN_FILE_H_
