// The scratch files of PosixEnv: unnamed files in the temporary folder.

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "os/posix_env.h"
#include "os/posix_files.h"
#include "os/posix_internal.h"

namespace plovix {

namespace {

// A scratch file on one descriptor: written at its end, read by offset.
class PosixScratchFile : public ScratchFile {
 public:
  explicit PosixScratchFile(int fd) : fd_(fd) {}
  ~PosixScratchFile() override { ::close(fd_); }
  PosixScratchFile(const PosixScratchFile&) = delete;
  PosixScratchFile& operator=(const PosixScratchFile&) = delete;

  Status append(const char* data, size_t size) override {
    int error = writeAll(fd_, data, size);
    return error == 0 ? Status() : errnoStatus(error);
  }

  Status readAt(uint64_t offset, char* buffer, size_t size, size_t* got) override {
    *got = 0;
    while (*got < size) {
      ssize_t count = ::pread(fd_, buffer + *got, size - *got, static_cast<off_t>(offset + *got));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return errnoStatus(errno);
      if (count == 0) break;
      *got += static_cast<size_t>(count);
    }
    return Status();
  }

 private:
  int fd_;
};

}  // namespace

Status PosixEnv::openScratch(std::unique_ptr<ScratchFile>* file) {
  std::string folder = temporaryFolder();
#ifdef O_TMPFILE
  // O_EXCL: no one can ever give it a name.
  int unnamed = ::open(folder.c_str(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    *file = std::make_unique<PosixScratchFile>(unnamed);
    return Status();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errnoStatus(errno);
#endif
  std::string path = folder + "/plovix-scratch-XXXXXX";
  // The name is taken away at once; a signal in between would leave it.
  SignalsHeld held;
  int fd = ::mkostemp(&path[0], O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno);
  if (::unlink(path.c_str()) != 0) {
    Status failed = errnoStatus(errno);
    ::close(fd);
    return failed;
  }
  *file = std::make_unique<PosixScratchFile>(fd);
  return Status();
}

}  // namespace plovix
