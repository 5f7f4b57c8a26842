#include "os/posix_log.h"

#include <cerrno>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix_internal.h"

namespace plovix {

namespace {

// Why a write took only part of its bytes: the file size limit (ulimit -f)
// where the file reached it, else a full disk, which a further write
// would report. That write is not made: the line stays one write.
Status shortWriteReason(int fd) {
  struct rlimit limit;
  struct stat info;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      ::fstat(fd, &info) == 0 && static_cast<rlim_t>(info.st_size) >= limit.rlim_cur) {
    return errnoStatus(EFBIG);
  }
  return errnoStatus(ENOSPC);
}

}  // namespace

PosixLogFile::~PosixLogFile() {
  if (fd_ < 0) return;
  disarmSignalLogLine();
  ::close(fd_);
}

FileIdentity PosixLogFile::identity() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return FileIdentity();
  return identityOfStat(info);
}

Status PosixLogFile::append(std::string_view lines, size_t* written) {
  *written = 0;
  if (fd_ < 0) return errnoStatus(EBADF);
  // The run's own line goes now: no signal adds another beside it.
  SignalsHeld held;
  disarmSignalLogLine();
  // A line a full disk cut short gets its line end first: no line is glued
  // to it, and none of its bytes is taken back.
  std::string text;
  if (readable_ && endsWithoutLineEnd(fd_)) text.push_back('\n');
  size_t lead = text.size();
  text.append(lines);
  // One write: appends of other processes land before or after it whole.
  ssize_t count = ::write(fd_, text.data(), text.size());
  if (count < 0) return errnoStatus(errno);
  size_t took = static_cast<size_t>(count);
  *written = took > lead ? took - lead : 0;
  if (took == text.size()) return Status();
  return shortWriteReason(fd_);
}

void PosixLogFile::appendOnEndingSignal(std::string_view before, std::string_view after) {
  if (fd_ >= 0) armSignalLogLine(fd_, readable_, before, after);
}

Status PosixLogFile::close() {
  if (fd_ < 0) return Status();
  disarmSignalLogLine();
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? Status() : errnoStatus(errno);
}

}  // namespace plovix
