#ifndef PLOVIX_OS_POSIX_FILES_H_
#define PLOVIX_OS_POSIX_FILES_H_

#include <cstdint>
#include <memory>
#include <string>

#include "os/env.h"
#include "os/posix_background_sync.h"

namespace plovix {

// One descriptor of the process as an OpenFile: a file read, or a stream
// written as the run goes.
class PosixOpenFile : public OpenFile {
 public:
  // Takes `fd`; closes it at the end when `owned`. A `stream` output is
  // written without ever blocking for long: a reader that takes no byte for
  // kStreamPatienceSeconds in a row fails the write.
  PosixOpenFile(int fd, bool owned, bool stream = false)
      : fd_(fd), owned_(owned), stream_(stream) {}
  ~PosixOpenFile() override;
  PosixOpenFile(const PosixOpenFile&) = delete;
  PosixOpenFile& operator=(const PosixOpenFile&) = delete;

  Status read(unsigned char* buffer, size_t capacity, size_t* count) override;
  bool rewind() override;
  Status write(const char* data, size_t size) override;
  Status close() override;
  FileIdentity identity() const override;
  Rendering rendering() const override;
  Status failure() const override { return failure_; }

  // The descriptor, for locks.
  int descriptor() const { return fd_; }

 private:
  // Remembers the first failure, from errno; false.
  bool fail();

  int fd_;
  bool owned_;
  bool stream_;
  Status failure_;
};

// How long a stream output's reader may take no byte before the run gives up.
constexpr int kStreamPatienceSeconds = 10;

// Writes all `size` bytes of `data` to the stream `fd`, waiting for room at
// most kStreamPatienceSeconds at a time; fails too when the reader took
// nothing for that long.
Status writeToStream(int fd, const char* data, size_t size);

// How the terminal or file behind `fd` shows a line.
Rendering renderingOf(int fd);

// Writes all `size` bytes of `data` to `fd`.
Status writeAll(int fd, const char* data, size_t size);

// A staged output: unnamed (O_TMPFILE) or a named temporary file that the
// process holds locked; written in large blocks.
class PosixStagedFile : public StagedFile {
 public:
  // Takes the open `fd` in `folder`, staged for `use`; `path` is its name,
  // empty when unnamed; `procNaming`: an unnamed one is named through /proc,
  // else through its descriptor.
  PosixStagedFile(int fd, std::string folder, std::string baseName, std::string path, StagedUse use,
                  bool procNaming = true);
  ~PosixStagedFile() override;
  PosixStagedFile(const PosixStagedFile&) = delete;
  PosixStagedFile& operator=(const PosixStagedFile&) = delete;

  Status write(const char* data, size_t size) override;
  char* room(size_t size) override;
  Status filled(const char* end) override;

  Status failure() const override { return failure_; }
  uint64_t size() const override { return flushed_ + used_; }
  const std::string& folder() const override { return folder_; }
  Status flush() override;
  Status giveAttributesOf(const OutputPlace& old) override;
  Status sync() override;
  Status giveName(std::string* path) override;
  Status close() override;

  // Gives the unnamed file a free name of the temporary form now;
  // `notAllowed` (when given) tells a failure because the kernel lets this
  // process name no unnamed file so.
  Status linkName(bool* notAllowed);

  // The open descriptor, for copying its content.
  int descriptor() const { return fd_; }

 private:
  // Hands the buffered bytes to the file, all of them when `whole`, else
  // whole blocks; false on failure (failure_ set).
  bool flushBuffer(bool whole);

  int fd_;
  std::string folder_;
  std::string baseName_;
  std::string path_;  // its name, once it has one
  bool procNaming_;
  uint64_t inode_ = 0;
  std::unique_ptr<char[]> buffer_;  // the bytes not yet handed to the file
  size_t capacity_ = 0;
  size_t used_ = 0;
  uint64_t flushed_ = 0;  // bytes handed to the file
  uint64_t started_ = 0;  // of those, the bytes the disk was asked to start on
  uint64_t synced_ = 0;   // of those, the bytes a background sync was started on
  // Content that is put in place goes to the disk as it comes; transient
  // content (a dry run's, or one only copied from) stays in memory as far
  // as the system lets it.
  bool durable_;
  BackgroundSync backgroundSync_;
  Status failure_;
};

// The extended attribute that marks a staged file as Plovix's own, so that
// a later run may remove it when the run that made it was stopped.
constexpr const char* kStagedMarker = "user.plovix.staged";

// What an extended attribute of an output means for its replacement.
enum class AttributeRole {
  kCarried,  // goes with the content to the new file: ACL, the user's own, a security label
  kKernels,  // the kernel gives it to new content itself (IMA, EVM, capabilities): left alone
  kOurs,     // the staged file's mark: never copied from or to an output
  kOther,    // a new file cannot be given it: the content is copied instead
};

// The role of the extended attribute `name`.
AttributeRole attributeRole(const std::string& name);

// The name a temporary file of the output `baseName` gets in `folder`, with
// `suffix` (six letters or digits) at the end: ".NAME.plovix-XXXXXX", a form
// no sysop's backup or other tool's temporary takes.
std::string temporaryName(const std::string& folder, const std::string& baseName,
                          const std::string& suffix);

// Whether `entry`, a name in an output's folder, has the form of a staged
// file of the output `baseName`.
bool hasTemporaryForm(const std::string& entry, const std::string& baseName);

// Marks the file `fd` as a staged file of Plovix's; false where the file
// system keeps no extended attributes (then the name and lock alone tell).
bool markStaged(int fd);

// Whether `fd` carries the staged mark; a file system that keeps no
// attributes counts as marked, an absent attribute as not ours.
bool carriesStagedMark(int fd);

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_FILES_H_
