#include "driver/platform.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plovix {

namespace {

// Temporary files are handed to the operating system in blocks this large.
constexpr size_t kWriteBlock = 64 * 1024;
// How much is written before the disk is asked to start on it.
constexpr uint64_t kWritebackStep = 1024 * 1024;
// How much of an output's name its temporary file's name repeats.
constexpr size_t kTemporaryBase = 200;

// The temporary files that exist now, for the signal handler to remove. A
// run has at most four outputs; the slots hold the paths' own storage.
constexpr int kTemporarySlots = 8;
const char* volatile gTemporaries[kTemporarySlots] = {};
// A closed pipe on a list written to a pipe ends the run as well.
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeTemporariesAndDie(int signal) {
  for (const char* volatile& slot : gTemporaries) {
    const char* path = slot;
    if (path != nullptr) ::unlink(path);
  }
  // Ends the process as the signal would have, once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t cleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCleanupSignals) sigaddset(&set, signal);
  return set;
}

void registerTemporary(const char* path) {
  for (const char* volatile& slot : gTemporaries) {
    if (slot == nullptr) {
      slot = path;
      return;
    }
  }
}

void forgetTemporary(const char* path) {
  for (const char* volatile& slot : gTemporaries) {
    if (slot == path) slot = nullptr;
  }
}

std::string errorText(int error) { return std::strerror(error); }

// Whether the user's locale speaks UTF-8; asked once, then the C library is
// put back to the neutral locale so that nothing else changes behaviour.
bool localeIsUtf8() {
  static const bool utf8 = [] {
    const char* previous = std::setlocale(LC_CTYPE, "");
    bool result = previous != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return result;
  }();
  return utf8;
}

// The folder part of `path` ("." for a bare name).
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileIdentity identityOfStat(const struct stat& info) {
  FileIdentity id;
  id.regular = S_ISREG(info.st_mode);
  id.device = static_cast<uint64_t>(info.st_dev);
  id.inode = static_cast<uint64_t>(info.st_ino);
  id.size = static_cast<uint64_t>(info.st_size);
  id.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  id.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return id;
}

// `path` with every link and ".." resolved; `path` itself when it cannot be.
std::string realPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string resolved = real != nullptr ? real : path;
  std::free(real);
  return resolved;
}

}  // namespace

PlatformFile::PlatformFile(int fd, bool owned, std::string name)
    : fd_(fd), owned_(owned), name_(std::move(name)) {
  struct stat info;
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

PlatformFile::~PlatformFile() {
  discard();
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<PlatformFile> PlatformFile::openForReading(const std::string& name,
                                                           std::string* reason) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *reason = errorText(errno);
    return nullptr;
  }
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true, name));
}

std::unique_ptr<PlatformFile> PlatformFile::openForWriting(const std::string& name,
                                                           std::string* reason) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    *reason = errorText(errno);
    return nullptr;
  }
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true, name));
}

std::unique_ptr<PlatformFile> PlatformFile::openControllingTerminal() {
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true, "/dev/tty"));
}

std::unique_ptr<PlatformFile> PlatformFile::standardError() {
  return std::unique_ptr<PlatformFile>(new PlatformFile(STDERR_FILENO, false, "stderr"));
}

std::unique_ptr<PlatformFile> PlatformFile::standardOutput() {
  return std::unique_ptr<PlatformFile>(new PlatformFile(STDOUT_FILENO, false, "stdout"));
}

bool PlatformFile::fail() {
  if (reason_.empty()) reason_ = errorText(errno);
  return false;
}

long PlatformFile::read(unsigned char* buffer, size_t capacity) {
  for (;;) {
    ssize_t count = ::read(fd_, buffer, capacity);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      fail();
      return -1;
    }
    return static_cast<long>(count);
  }
}

bool PlatformFile::writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail();
    if (count == 0) {
      errno = EIO;
      return fail();
    }
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

bool PlatformFile::write(const char* data, size_t size) {
  if (tempFd_ < 0) return writeAll(fd_, data, size);
  // After a failure the temporary file is lost anyway; nothing more piles up.
  if (!reason_.empty()) return false;
  buffer_.append(data, size);
  return lineAppended();
}

std::string* PlatformFile::lineBuffer() {
  return tempFd_ >= 0 && reason_.empty() ? &buffer_ : nullptr;
}

bool PlatformFile::lineAppended() { return buffer_.size() < kWriteBlock || flush(); }

bool PlatformFile::flush() {
  bool written = writeAll(tempFd_, buffer_.data(), buffer_.size());
  flushed_ += buffer_.size();
#ifdef __linux__
  // The disk starts on each megabyte at once, so the flush at the end of
  // the run has little left to wait for.
  if (flushed_ - started_ >= kWritebackStep) {
    ::sync_file_range(tempFd_, static_cast<off_t>(started_), static_cast<off_t>(flushed_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = flushed_;
  }
#endif
  buffer_.clear();
  // A line of many megabytes (a huge tag) gives its room back.
  if (buffer_.capacity() > 4 * kWriteBlock) {
    std::string().swap(buffer_);
    buffer_.reserve(kWriteBlock + 4096);
  }
  return written;
}

bool PlatformFile::createTemporary() {
  realPath_ = realPathOf(name_);
  size_t slash = realPath_.rfind('/');
  std::string base = slash == std::string::npos ? realPath_ : realPath_.substr(slash + 1);
  // The temporary name says whose it is, within the 255 bytes a name may have.
  std::string path = folderOf(realPath_) + "/." + base.substr(0, kTemporaryBase) + ".XXXXXX";
  // A signal between creating and registering the file would leave it behind.
  sigset_t set = cleanupSignalSet();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &set, &previous);
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  int error = errno;
  if (fd >= 0) {
    tempPath_ = std::move(path);
    tempFd_ = fd;
    registerTemporary(tempPath_.c_str());
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd >= 0) buffer_.reserve(kWriteBlock + 4096);
  errno = error;
  return fd >= 0;
}

bool PlatformFile::startWriting() {
  if (!regular_) return true;
  if (createTemporary()) return true;
  // A folder the run may not write to while the file itself is writable:
  // the file is written in place, as it always was. Any other failure
  // (no room, no descriptor left) leaves the old file as it is.
  if (errno != EACCES && errno != EPERM && errno != EROFS) return fail();
  if (::ftruncate(fd_, 0) != 0) return fail();
  return true;
}

bool PlatformFile::finishWriting() {
  if (tempFd_ < 0) return reason_.empty();
  if (!reason_.empty() || !flush()) return false;
  struct stat old;
  if (::fstat(fd_, &old) != 0) return fail();
  // The owner can be kept only where the process may set it; the group
  // first, since changing it may clear the set-group-ID bit.
  if (::fchown(tempFd_, old.st_uid, old.st_gid) != 0) {
    if (::fchown(tempFd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of that group: the file keeps the process's group.
    }
  }
  if (::fchmod(tempFd_, old.st_mode & 07777) != 0) return fail();
  if (::fsync(tempFd_) != 0) return fail();
  int fd = tempFd_;
  tempFd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return fail();
  return true;
}

bool PlatformFile::replaceOld() {
  if (tempPath_.empty()) return true;
  if (::rename(tempPath_.c_str(), realPath_.c_str()) != 0) return fail();
  forgetTemporary(tempPath_.c_str());
  tempPath_.clear();
  return true;
}

void PlatformFile::discard() {
  if (tempFd_ >= 0) ::close(tempFd_);
  tempFd_ = -1;
  if (tempPath_.empty()) return;
  ::unlink(tempPath_.c_str());
  forgetTemporary(tempPath_.c_str());
  tempPath_.clear();
}

bool PlatformFile::close() {
  if (!owned_ || fd_ < 0) return true;
  int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) return fail();
  return true;
}

FileIdentity PlatformFile::identity() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) return FileIdentity();
  return identityOfStat(info);
}

Rendering PlatformFile::rendering() const {
  if (::isatty(fd_) != 1) return Rendering::kRaw;
  return localeIsUtf8() ? Rendering::kTerminalUtf8 : Rendering::kTerminalPlain;
}

std::unique_ptr<OpenFile> PlatformFileOpener::openForReading(const std::string& name,
                                                             std::string* reason) {
  return PlatformFile::openForReading(name, reason);
}

std::unique_ptr<OpenFile> PlatformFileOpener::openForWriting(const std::string& name,
                                                             std::string* reason) {
  return PlatformFile::openForWriting(name, reason);
}

std::unique_ptr<OpenFile> PlatformFileOpener::openControllingTerminal() {
  return PlatformFile::openControllingTerminal();
}

void PlatformFileOpener::holdSignals() { plovix::holdSignals(); }

// The file that opening `name` reaches: a symlink is followed, also when
// its target is missing (opening creates it).
std::string PlatformFileOpener::followLinks(const std::string& name) {
  std::string target = name;
  std::string link(4096, '\0');
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    ssize_t count = ::readlink(target.c_str(), &link[0], link.size());
    if (count <= 0 || static_cast<size_t>(count) == link.size()) break;
    std::string to(link, 0, static_cast<size_t>(count));
    target = to[0] == '/' ? to : folderOf(target) + "/" + to;
  }
  return target;
}

WriteProbe PlatformFileOpener::probeWriting(const std::string& name) {
  WriteProbe probe;
  // The reasons are those opening for writing would give.
  if (name.empty()) {
    probe.reason = errorText(ENOENT);
    return probe;
  }
  std::string target = followLinks(name);
  struct stat info;
  if (::stat(target.c_str(), &info) == 0) {
    probe.identity = identityOfStat(info);
    if (S_ISDIR(info.st_mode)) {
      probe.reason = errorText(EISDIR);
    } else if (::access(target.c_str(), W_OK) != 0) {
      probe.reason = errorText(errno);
    }
    probe.path = realPathOf(target);
    return probe;
  }
  if (errno != ENOENT) {
    probe.reason = errorText(errno);
  } else if (target.back() == '/') {
    probe.reason = errorText(EISDIR);
  } else if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
    probe.reason = errorText(errno);
  } else {
    size_t slash = target.rfind('/');
    probe.path = realPathOf(folderOf(target)) + "/" +
                 (slash == std::string::npos ? target : target.substr(slash + 1));
  }
  return probe;
}

bool PlatformFileOpener::hasControllingTerminal() {
  int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

Rendering localeRendering() {
  return localeIsUtf8() ? Rendering::kTerminalUtf8 : Rendering::kTerminalPlain;
}

void fillStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, the lower ones being open.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void removeTemporariesOnSignals() {
  for (int signal : kCleanupSignals) {
    struct sigaction current;
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = removeTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

void holdSignals() {
  sigset_t set = cleanupSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace plovix
