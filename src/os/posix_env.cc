#include "os/posix_env.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "os/posix_files.h"
#include "os/posix_internal.h"
#include "os/process.h"

namespace plovix {

namespace {

// How often a run looks again for a lock another run holds.
constexpr long kLockPollNanoseconds = 100 * 1000 * 1000;

}  // namespace

Status PosixEnv::openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errnoStatus(errno);
  *file = std::make_unique<PosixOpenFile>(fd, true);
  return Status();
}

Status PosixEnv::openWithoutWaiting(const std::string& name, std::unique_ptr<OpenFile>* file) {
  // O_NONBLOCK: opening a FIFO without a writer, or a device, would
  // otherwise wait; what was opened is looked at before any read.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errnoStatus(errno);
  auto opened = std::make_unique<PosixOpenFile>(fd, true);
  struct stat info;
  if (::fstat(fd, &info) != 0) return errnoStatus(errno);
  if (S_ISREG(info.st_mode)) {
    *file = std::move(opened);
    return Status();
  }
  if (S_ISDIR(info.st_mode)) return Status::failure("is a directory");
  if (S_ISFIFO(info.st_mode)) return Status::failure("is a FIFO, which is not read");
  if (S_ISSOCK(info.st_mode)) return Status::failure("is a socket, which is not read");
  if (S_ISCHR(info.st_mode)) {
    unsigned char byte;
    ssize_t count;
    do {
      count = ::read(fd, &byte, 1);
    } while (count < 0 && errno == EINTR);
    // Only a device with nothing in it at all reads as a file.
    if (count == 0) {
      *file = std::move(opened);
      return Status();
    }
  }
  return Status::failure("is a device, which is not read");
}

std::unique_ptr<OpenFile> PosixEnv::openControllingTerminal() {
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOpenFile>(fd, true);
}

bool PosixEnv::hasControllingTerminal() {
  int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

LockOutcome PosixEnv::lockExclusive(OpenFile* file, int seconds) {
  auto* posix = dynamic_cast<PosixOpenFile*>(file);
  struct stat info;
  if (posix == nullptr || ::fstat(posix->descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return LockOutcome::kUnlockable;
  }
  struct timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (::flock(posix->descriptor(), LOCK_EX | LOCK_NB) == 0) return LockOutcome::kHeld;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return LockOutcome::kUnlockable;
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= seconds) return LockOutcome::kBusy;
    struct timespec pause = {0, kLockPollNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}

Status PosixEnv::openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) {
  int fd = ::open(place.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return errnoStatus(errno);
  auto opened = std::make_unique<PosixOpenFile>(fd, true);
  if (!opened->identity().sameRegularFile(place.identity)) {
    return Status::failure("changed while it was opened");
  }
  *file = std::move(opened);
  return Status();
}

Status PosixEnv::openStream(const OutputPlace& place, std::unique_ptr<OpenFile>* file) {
  if (place.descriptor >= 0) {
    int fd = ::fcntl(place.descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return errnoStatus(errno);
    *file = std::make_unique<PosixOpenFile>(fd, true);
    return Status();
  }
  // Without a reader a FIFO would hold the run in open() for ever.
  int fd = ::open(place.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO && place.fifo) return Status::failure("no process reads this FIFO");
  if (fd < 0) return errnoStatus(errno);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *file = std::make_unique<PosixOpenFile>(fd, true);
  return Status();
}

std::vector<std::string> PosixEnv::removeLeftovers(const OutputPlace& place) {
  std::vector<std::string> removed;
  DIR* folder = ::opendir(place.folder.c_str());
  if (folder == nullptr) return removed;
  std::string prefix = temporaryName("", baseNameOf(place.path), "").substr(1);
  while (struct dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = place.folder + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat open;
    struct stat named;
    // Only a file no run holds, and still the one opened.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_ino == open.st_ino && named.st_dev == open.st_dev &&
        ::unlink(path.c_str()) == 0) {
      removed.push_back(path);
    }
    ::close(fd);
  }
  ::closedir(folder);
  return removed;
}

Status PosixEnv::stage(const std::string& folder, const std::string& baseName,
                       std::unique_ptr<StagedFile>* file) {
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // Locked as well: once it gets its name at the commit, no other run
    // takes it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    *file = std::make_unique<PosixStagedFile>(fd, folder, baseName, "");
    return Status();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errnoStatus(errno);
#endif
  std::string path = temporaryName(folder, baseName, "XXXXXX");
  // A signal between making the file and noting it would leave it behind.
  SignalsHeld held;
  fd = ::mkostemp(&path[0], O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno);
  ::flock(fd, LOCK_EX | LOCK_NB);
  *file = std::make_unique<PosixStagedFile>(fd, folder, baseName, path);
  return Status();
}

std::string PosixEnv::temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  if (folder != nullptr && folder[0] == '/') return folder;
  return "/tmp";
}

ProcessUser PosixEnv::processUser() {
  ProcessUser user;
  user.uid = static_cast<uint32_t>(::geteuid());
  user.privileged = user.uid == 0;
  user.groups.push_back(static_cast<uint32_t>(::getegid()));
  int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    count = ::getgroups(count, groups.data());
    for (int i = 0; i < count; ++i) user.groups.push_back(static_cast<uint32_t>(groups[i]));
  }
  return user;
}

Status PosixEnv::exchange(const std::string& a, const std::string& b, bool* unsupported) {
  *unsupported = false;
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Status();
  *unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
  return errnoStatus(errno);
}

Status PosixEnv::rename(const std::string& from, const std::string& to, bool replace) {
  if (!replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return Status();
    }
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
    error = writeAll(fd, block.data(), static_cast<size_t>(count));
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

void PosixEnv::holdSignals() { holdEndingSignals(); }

Status PosixEnv::appendToFile(const std::string& name, std::string_view bytes) {
  // Without O_NONBLOCK a FIFO no process reads would hold the run forever.
  int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                  0666);
  if (fd < 0) return errnoStatus(errno);
  // One write: appends of other processes land before or after it whole.
  ssize_t written = ::write(fd, bytes.data(), bytes.size());
  int error = errno;
  bool closed = ::close(fd) == 0;
  int closeError = errno;
  if (written < 0) return errnoStatus(error);
  if (static_cast<size_t>(written) != bytes.size()) return errnoStatus(ENOSPC);
  if (!closed) return errnoStatus(closeError);
  return Status();
}

std::string PosixEnv::localTimeStamp() {
  time_t now = ::time(nullptr);
  struct tm local;
  if (::localtime_r(&now, &local) == nullptr) return "0000-00-00T00:00:00+00:00";
  char text[40];
  size_t length = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string stamp(text, length);
  // ISO 8601 wants the colon in the offset that strftime leaves out.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, 1, ':');
  return stamp;
}

int64_t PosixEnv::processId() { return static_cast<int64_t>(::getpid()); }

}  // namespace plovix
