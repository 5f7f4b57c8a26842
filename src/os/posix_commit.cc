#include "os/posix_env.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "os/posix_files.h"
#include "os/posix_internal.h"

// The commit's part of the environment: swapping and renaming outputs,
// marking what a stopped commit would leave, syncing folders, copying into
// outputs, reserving room, comparing contents.

namespace plovix {

Status PosixEnv::exchange(const std::string& a, const std::string& b, bool* unsupported) {
  *unsupported = false;
  // The swap is atomic: neither name is missing at any moment. Only the errors that mean the call
  // or flag is not available set `unsupported`.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Status();
  *unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
  return errnoStatus(errno);
}

Status PosixEnv::rename(const std::string& from, const std::string& to, bool replace) {
  if (!replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return Status();
    }
    // Other errors, such as EEXIST for a taken name, are final. The fallback keeps the same
    // promise, as link() also fails when `to` exists.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errnoStatus(errno);
    // A file system that cannot refuse to replace: a name gets there first.
    if (::link(from.c_str(), to.c_str()) != 0) return errnoStatus(errno);
    ::unlink(from.c_str());
    return Status();
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return errnoStatus(errno);
  return Status();
}

Status PosixEnv::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return errnoStatus(errno);
  return Status();
}

Status PosixEnv::setStagedMark(const std::string& path, bool marked) {
  int result = marked ? ::lsetxattr(path.c_str(), kStagedMarker, "1", 1, 0)
                      : ::lremovexattr(path.c_str(), kStagedMarker);
  if (result == 0 || errno == EOPNOTSUPP || (!marked && errno == ENODATA)) return Status();
  return errnoStatus(errno);
}

Status PosixEnv::syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  // A folder the process may write but not read cannot be opened to be
  // synced: its names are as durable as the system makes them unasked.
  if (fd < 0) return errno == EACCES ? Status() : errnoStatus(errno);
  int result = ::fsync(fd);
  int error = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all.
  if (result != 0 && error != EINVAL) return errnoStatus(error);
  return Status();
}

Status PosixEnv::copyInto(StagedFile* from, const OutputPlace& to, bool* began) {
  *began = false;
  int source = static_cast<PosixStagedFile*>(from)->descriptor();
  bool created = to.kind == OutputPlace::Kind::kMissing;
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (created ? O_CREAT | O_EXCL : 0);
  int fd = ::open(to.path.c_str(), flags, 0666);
  if (fd < 0) return errnoStatus(errno);
  PosixOpenFile target(fd, true);
  if (!created && !target.identity().sameRegularFile(to.identity)) {
    return Status::failure("changed during the run");
  }
  off_t size = static_cast<off_t>(from->size());
  // The room first, so that a full disk fails before the old content is
  // touched; a file system that cannot reserve is written all the same.
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    int error = errno;
    if (created) ::unlink(to.path.c_str());
    return errnoStatus(error);
  }
  *began = !created;
  std::string block(64 * 1024, '\0');
  int error = 0;
  for (off_t at = 0; at < size && error == 0;) {
    ssize_t count = ::pread(source, &block[0], block.size(), at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? errno : EIO;
      break;
    }
    if (::lseek(fd, at, SEEK_SET) < 0) {
      error = errno;
      break;
    }
    Status written = writeAll(fd, block.data(), static_cast<size_t>(count));
    if (!written.ok()) {
      if (created) ::unlink(to.path.c_str());
      return written;
    }
    at += count;
  }
  if (error == 0 && ::ftruncate(fd, size) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0) {
    Status closed = target.close();
    if (!closed.ok()) return closed;
    return Status();
  }
  if (created) ::unlink(to.path.c_str());
  return errnoStatus(error);
}

namespace {

// Opens the existing output at `to` for writing into `fd`, still the file
// inspected.
Status openSameFile(const OutputPlace& to, int* fd) {
  *fd = ::open(to.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (*fd < 0) return errnoStatus(errno);
  struct stat info;
  if (::fstat(*fd, &info) != 0 || !identityOfStat(info).sameRegularFile(to.identity)) {
    ::close(*fd);
    *fd = -1;
    return Status::failure("changed during the run");
  }
  return Status();
}

}  // namespace

Status PosixEnv::reserve(StagedFile* from, const OutputPlace& to) {
  off_t size = static_cast<off_t>(from->size());
  if (size == 0) return Status();
  int fd = -1;
  Status opened = openSameFile(to, &fd);
  if (!opened.ok()) return opened;
  int result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  int error = errno;
  ::close(fd);
  if (result != 0 && error != EOPNOTSUPP && error != ENOSYS) return errnoStatus(error);
  return Status();
}

void PosixEnv::release(StagedFile* from, const OutputPlace& to) {
  off_t old = static_cast<off_t>(to.identity.size);
  off_t size = static_cast<off_t>(from->size());
  if (size <= old) return;
  int fd = -1;
  // What cannot be opened any more took nothing more than it holds.
  if (!openSameFile(to, &fd).ok()) return;
  // Through the end of the last block the reservation took, whatever its size.
  ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old, size - old + 64 * 1024);
  ::close(fd);
}

bool PosixEnv::freeSpace(const OutputPlace& place, uint64_t* bytes) {
  struct statvfs room;
  // Also fails for an output that does not exist yet, as statvfs() needs an existing path.
  if (::statvfs(place.path.c_str(), &room) != 0) return false;
  // Root may use the blocks the file system keeps back for it.
  uint64_t blocks = ::geteuid() == 0 ? room.f_bfree : room.f_bavail;
  *bytes = blocks * room.f_frsize;
  return true;
}

// False also stands for any doubt or failed read, which costs no more than a needless replacement.
bool PosixEnv::sameContent(StagedFile* staged, const OutputPlace& place) {
  if (place.kind != OutputPlace::Kind::kRegular || staged->size() != place.identity.size) {
    return false;
  }
  int fd = ::open(place.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  PosixOpenFile old(fd, true);
  if (!old.identity().sameUnchangedFile(place.identity)) return false;
  int source = static_cast<PosixStagedFile*>(staged)->descriptor();
  std::string ours(64 * 1024, '\0');
  std::string theirs(ours.size(), '\0');
  off_t size = static_cast<off_t>(staged->size());
  for (off_t at = 0; at < size;) {
    ssize_t count = ::pread(source, &ours[0], ours.size(), at);
    if (count <= 0) return false;
    ssize_t got = 0;
    // A read may return less than asked, so this goes on until both blocks cover the same bytes.
    while (got < count) {
      ssize_t part = ::pread(fd, &theirs[static_cast<size_t>(got)],
                             static_cast<size_t>(count - got), at + got);
      if (part <= 0) return false;
      got += part;
    }
    if (ours.compare(0, static_cast<size_t>(count), theirs, 0, static_cast<size_t>(count)) != 0) {
      return false;
    }
    at += count;
  }
  return true;
}

}  // namespace plovix
