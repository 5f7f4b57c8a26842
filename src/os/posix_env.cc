#include "os/posix_env.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "os/posix_files.h"
#include "os/posix_internal.h"
#include "os/posix_log.h"
#include "os/posix_root_walk.h"
#include "os/process.h"

namespace plovix {

namespace {

// The path by which the process may reach `name`, and the flags that keep
// an open to it: as root only through root's places, the last component
// never a link, so that nobody else's link leads the run anywhere.
Status reachName(const std::string& name, std::string* reached, int* flags) {
  *reached = name;
  if (runsAsRoot() && !namesOwnDescriptor(name)) {
    Status walked = walkAsRoot(name, reached);
    if (!walked.ok()) return walked;
    *flags |= O_NOFOLLOW;
  }
  return Status();
}

// Opens `name` with `flags` into `fd` as the process may reach it.
Status openReached(const std::string& name, int flags, mode_t mode, int* fd) {
  std::string reached;
  Status walked = reachName(name, &reached, &flags);
  if (!walked.ok()) return walked;
  *fd = ::open(reached.c_str(), flags, mode);
  return *fd < 0 ? errnoStatus(errno) : Status();
}

// How the log is opened: without O_NONBLOCK a FIFO no process reads would
// hold the run forever.
constexpr int kLogFlags = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Whether `info` is the system's null device, which reads as empty.
bool isNullDevice(const struct stat& info) {
  struct stat null;
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         null.st_rdev == info.st_rdev;
}

}  // namespace

Status PosixEnv::openNamedOnCommandLine(const std::string& name, std::unique_ptr<OpenFile>* file) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errnoStatus(errno);
  *file = std::make_unique<PosixOpenFile>(fd, true);
  return Status();
}

Status PosixEnv::openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) {
  int fd = -1;
  Status opened = openReached(name, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0, &fd);
  if (opened.ok()) *file = std::make_unique<PosixOpenFile>(fd, true);
  return opened;
}

Status PosixEnv::openWithoutWaiting(const std::string& name, std::unique_ptr<OpenFile>* file) {
  // O_NONBLOCK: opening a FIFO without a writer, or a device, would
  // otherwise wait; what was opened is looked at before any read.
  int fd = -1;
  Status reached = openReached(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0, &fd);
  if (!reached.ok()) return reached;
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
  // The null device reads as an empty file; any other device is not read
  // at all: a read could take what another reader waits for (a kernel log).
  if (isNullDevice(info)) {
    *file = std::move(opened);
    return Status();
  }
  return Status::failure("is a device, which is not read");
}

std::unique_ptr<OpenFile> PosixEnv::openControllingTerminal() {
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  // A terminal held by flow control is a reader that takes nothing.
  return std::make_unique<PosixOpenFile>(fd, true, true);
}

bool PosixEnv::hasControllingTerminal() {
  int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

Status PosixEnv::openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) {
  // In a sticky folder the kernel may refuse another user's file to an open
  // that could create (fs.protected_regular), as the shell's `>` is refused:
  // a run asks as `>` asks, and takes its answer.
  int create = place.folderSticky ? O_CREAT : 0;
  int fd = ::open(place.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | create, 0600);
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
    *file = std::make_unique<PosixOpenFile>(fd, true, true);
    return Status();
  }
  // Without a reader a FIFO would hold the run in open() for ever; the
  // descriptor stays non-blocking, so that no write waits for ever either.
  // In a sticky folder the kernel may refuse another user's FIFO to an open
  // that could create (fs.protected_fifos), as the shell's `>` is refused.
  int create = place.folderSticky ? O_CREAT : 0;
  int fd = ::open(place.path.c_str(),
                  O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | create, 0600);
  if (fd < 0 && errno == ENXIO && place.fifo) return Status::failure("no process reads this FIFO");
  if (fd < 0) return errnoStatus(errno);
  auto opened = std::make_unique<PosixOpenFile>(fd, true, true);
  FileIdentity now = opened->identity();
  if (now.regular || now.device != place.identity.device || now.inode != place.identity.inode) {
    return Status::failure("changed while it was opened");
  }
  *file = std::move(opened);
  return Status();
}

std::vector<Leftover> PosixEnv::removeLeftovers(const OutputPlace& place, bool remove) {
  std::vector<Leftover> found;
  DIR* folder = ::opendir(place.folder.c_str());
  if (folder == nullptr) return found;
  int at = ::dirfd(folder);
  std::string base = baseNameOf(place.path);
  uid_t self = ::geteuid();
  // Where only root may make names, every file there is a run as root's,
  // whatever owner its content was given.
  bool anyOwner = self == 0 && onlyRootWrites(at);
  while (struct dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (!hasTemporaryForm(name, base)) continue;
    int fd = ::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat open;
    struct stat named;
    // Only a marked file of this user's that no run holds, and still the
    // one opened; any other file of that name is someone else's.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && (open.st_uid == self || anyOwner) &&
        carriesStagedMark(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == open.st_ino && named.st_dev == open.st_dev) {
      Leftover leftover{place.folder + "/" + name, Status()};
      if (remove && ::unlinkat(at, name.c_str(), 0) != 0) leftover.removal = errnoStatus(errno);
      found.push_back(std::move(leftover));
    }
    ::close(fd);
  }
  ::closedir(folder);
  return found;
}

namespace {

// Whether /proc reaches the descriptor `fd`, so an unnamed file can be
// named through it.
bool procReaches(int fd) {
  struct stat open;
  struct stat seen;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::fstat(fd, &open) == 0 && ::stat(self.c_str(), &seen) == 0 &&
         open.st_ino == seen.st_ino && open.st_dev == seen.st_dev;
}

}  // namespace

Status PosixEnv::stage(const std::string& folder, const std::string& baseName, StagedUse use,
                       std::unique_ptr<StagedFile>* file) {
#ifdef O_TMPFILE
  int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    // Locked and marked from the start: once it has a name no other run
    // takes it for a leftover while this one lives.
    ::flock(unnamed, LOCK_EX);
    markStaged(unnamed);
    if (procReaches(unnamed)) {
      *file = std::make_unique<PosixStagedFile>(unnamed, folder, baseName, "", use);
      return Status();
    }
    // Without /proc the descriptor itself names it, where the kernel lets
    // this process do so; that is found out now, before any byte is staged.
    auto staged = std::make_unique<PosixStagedFile>(unnamed, folder, baseName, "", use, false);
    bool notAllowed = false;
    Status named = staged->linkName(&notAllowed);
    if (named.ok()) {
      *file = std::move(staged);
      return Status();
    }
    // Older kernels want a capability for it: then a named file from the start.
    if (!notAllowed) return named;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return errnoStatus(errno);
  }
#endif
  std::string path = temporaryName(folder, baseName, "XXXXXX");
  // A signal between making the file and noting it would leave it behind.
  SignalsHeld held;
  int fd = ::mkostemp(&path[0], O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno);
  // A later run only looks at it long enough to find it held.
  ::flock(fd, LOCK_EX);
  markStaged(fd);
  *file = std::make_unique<PosixStagedFile>(fd, folder, baseName, path, use);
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

void PosixEnv::holdSignals() { holdEndingSignals(); }

Status PosixEnv::openLog(const std::string& name, std::unique_ptr<LogFile>* log) {
  int flags = kLogFlags | O_CREAT;
  std::string reached;
  Status walked = reachName(name, &reached, &flags);
  if (!walked.ok()) return walked;
  // A regular file is read too, for its last byte; a FIFO or a device only
  // written, since a FIFO open at both ends would take every write that no
  // process reads.
  struct stat info;
  int follow = (flags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0;
  bool readable = ::fstatat(AT_FDCWD, reached.c_str(), &info, follow) == 0 ? S_ISREG(info.st_mode)
                                                                           : errno == ENOENT;
  int fd = readable ? ::open(reached.c_str(), flags | O_RDWR, 0666) : -1;
  // A log this user may write but not read is appended to all the same.
  if (fd < 0 && (!readable || errno == EACCES)) {
    readable = false;
    fd = ::open(reached.c_str(), flags | O_WRONLY, 0666);
  }
  if (fd < 0) return errnoStatus(errno);
  *log = std::make_unique<PosixLogFile>(fd, readable);
  return Status();
}

Status PosixEnv::appendable(const std::string& name) {
  OutputPlace place;
  Status inspected = inspectOutput(name, &place);
  if (!inspected.ok()) return inspected;
  if (place.kind == OutputPlace::Kind::kMissing) {
    return place.folderWrite.ok() ? place.folderRoom : place.folderWrite;
  }
  // Whether a FIFO's reader takes the line can only be found by writing.
  if (place.fifo) return Status();
  // Opened, never created, and closed again without a byte written.
  int fd = -1;
  Status opened = openReached(name, kLogFlags | O_WRONLY, 0, &fd);
  if (opened.ok()) ::close(fd);
  return opened;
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
