// The lock files of PosixEnv: one in each folder a run writes in.

#include <cerrno>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix_env.h"
#include "os/posix_internal.h"
#include "os/posix_root_walk.h"

namespace plovix {

namespace {

// How often a run looks again for a lock another run holds.
constexpr long kLockPollNanoseconds = 100 * 1000 * 1000;

struct HeldFile {
  int fd;
  std::string path;
  dev_t device;
  ino_t inode;
};

class PosixOutputLock : public OutputLock {
 public:
  ~PosixOutputLock() override {
    for (const HeldFile& file : files_) ::close(file.fd);
  }

  Status stillHeld() const override {
    for (const HeldFile& file : files_) {
      struct stat now;
      if (::lstat(file.path.c_str(), &now) != 0 || now.st_dev != file.device ||
          now.st_ino != file.inode) {
        return Status::failure("the lock file " + file.path +
                               " was removed or replaced during the run, so another run could "
                               "write beside this one; nothing replaced");
      }
    }
    return Status();
  }

  std::vector<HeldFile> files_;
};

double now() {
  struct timespec time;
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Opens the lock file at `path` into `fd` as this user's own: never through
// a link, never another user's file; `missing` tells a file that is not
// there (and is not made).
Status openLockFile(const std::string& path, bool create, int* fd, bool* missing) {
  *missing = false;
  int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0);
  std::string reached = path;
  if (runsAsRoot()) {
    Status walked = walkAsRoot(path, &reached);
    if (!walked.ok()) return walked;
  }
  *fd = ::open(reached.c_str(), flags, 0600);
  if (*fd < 0) {
    *missing = errno == ENOENT;
    return errnoStatus(errno);
  }
  struct stat info;
  if (::fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(*fd);
    *fd = -1;
    return Status::failure(path + " is not this user's own file");
  }
  // Whoever may open it may hold it: no one else may.
  if ((info.st_mode & 077) != 0) ::fchmod(*fd, 0600);
  return Status();
}

}  // namespace

LockResult PosixEnv::lockFolders(const std::vector<std::string>& folders, int seconds, bool create,
                                 std::unique_ptr<OutputLock>* lock) {
  LockResult result;
  auto held = std::make_unique<PosixOutputLock>();
  double deadline = now() + seconds;
  // Sorted: two runs take the folders they share in the same order.
  for (const std::string& folder : std::set<std::string>(folders.begin(), folders.end())) {
    std::string path = (folder == "/" ? "" : folder) + "/" + std::string(kLockFileName);
    int fd = -1;
    bool missing = false;
    Status why = openLockFile(path, create, &fd, &missing);
    if (!why.ok()) {
      // Without a lock file yet, a look finds the folder free.
      if (!create && missing) continue;
      if (result.outcome == LockOutcome::kHeld) {
        result.outcome = LockOutcome::kUnlockable;
        result.folder = folder;
        result.reason = why;
      }
      continue;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK || now() >= deadline) {
        ::close(fd);
        result.outcome = error == EWOULDBLOCK ? LockOutcome::kBusy : LockOutcome::kUnlockable;
        result.folder = folder;
        result.reason = errnoStatus(error);
        if (result.outcome == LockOutcome::kBusy) return result;
        fd = -1;
        break;
      }
      struct timespec pause = {0, kLockPollNanoseconds};
      ::nanosleep(&pause, nullptr);
    }
    if (fd < 0) continue;
    struct stat info;
    ::fstat(fd, &info);
    held->files_.push_back(HeldFile{fd, path, info.st_dev, info.st_ino});
  }
  *lock = std::move(held);
  return result;
}

}  // namespace plovix
