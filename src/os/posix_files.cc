#include "os/posix_files.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include "os/posix_internal.h"

namespace plovix {

namespace {

// Staged files are handed to the operating system in blocks this large.
constexpr size_t kWriteBlock = 64 * 1024;
// How much is written before the disk is asked to start on it.
constexpr uint64_t kWritebackStep = 1024 * 1024;
// How much is written before a sync of it starts in the background; files
// smaller than this are synced at the end only.
constexpr uint64_t kBackgroundSyncStep = 16 * 1024 * 1024;
// How much of an output's name its temporary file's name repeats, within
// the 255 bytes a name may have.
constexpr size_t kTemporaryBase = 200;
// Why a stream output failed whose reader took nothing for too long.
constexpr const char* kStreamStalledReason = "its reader took no byte for 10 seconds";
// What sets a temporary file's name apart from every name a sysop gives.
constexpr const char* kTemporaryTag = ".plovix-";

// Six letters or digits that make a temporary name unlikely to be taken.
std::string randomSuffix(unsigned attempt) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  uint64_t seed = static_cast<uint64_t>(now.tv_nsec) * 2654435761u ^
                  static_cast<uint64_t>(::getpid()) << 20 ^ attempt * 40503u;
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix.push_back(kLetters[seed % 62]);
    seed = seed / 62 + 0x9E3779B97F4A7C15ull * (i + 1);
  }
  return suffix;
}

}  // namespace

AttributeRole attributeRole(const std::string& name) {
  if (name == kStagedMarker) return AttributeRole::kOurs;
  if (name.compare(0, 5, "user.") == 0 || name == "system.posix_acl_access") {
    return AttributeRole::kCarried;
  }
  // A security module's label goes with the content, as `cp -a` keeps it;
  // IMA, EVM and file capabilities belong to the new content's own making.
  static const char* const kLabels[] = {"security.selinux",     "security.SMACK64",
                                        "security.SMACK64EXEC", "security.SMACK64TRANSMUTE",
                                        "security.SMACK64MMAP", "security.apparmor"};
  for (const char* label : kLabels) {
    if (name == label) return AttributeRole::kCarried;
  }
  if (name == "security.ima" || name == "security.evm" || name == "security.capability") {
    return AttributeRole::kKernels;
  }
  return AttributeRole::kOther;
}

std::string temporaryName(const std::string& folder, const std::string& baseName,
                          const std::string& suffix) {
  return folder + "/." + baseName.substr(0, kTemporaryBase) + kTemporaryTag + suffix;
}

bool hasTemporaryForm(const std::string& entry, const std::string& baseName) {
  std::string prefix = temporaryName("", baseName, "").substr(1);
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    char c = entry[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

bool markStaged(int fd) { return ::fsetxattr(fd, kStagedMarker, "1", 1, 0) == 0; }

bool carriesStagedMark(int fd) {
  char value[8];
  if (::fgetxattr(fd, kStagedMarker, value, sizeof value) >= 0) return true;
  return errno == EOPNOTSUPP;
}

Status writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errnoStatus(errno);
    if (count == 0) return errnoStatus(EIO);
    data += count;
    size -= static_cast<size_t>(count);
  }
  return Status();
}

namespace {

int64_t monotonicMilliseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

Status writeToStream(int fd, const char* data, size_t size) {
  int64_t deadline = monotonicMilliseconds() + kStreamPatienceSeconds * 1000;
  while (size > 0) {
    // Room first: a pipe or FIFO whose reader reads nothing would hold a
    // plain write for ever. Once there is room, a write of up to PIPE_BUF
    // bytes fits whether or not the descriptor blocks (it may be shared
    // with the process that started the run, so its mode stays as it is).
    int64_t left = deadline - monotonicMilliseconds();
    if (left <= 0) return Status::failure(kStreamStalledReason);
    struct pollfd ready = {fd, POLLOUT, 0};
    int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errnoStatus(errno);
    if (polled == 0) return Status::failure(kStreamStalledReason);
    ssize_t count = ::write(fd, data, size < PIPE_BUF ? size : PIPE_BUF);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count < 0) return errnoStatus(errno);
    if (count == 0) return errnoStatus(EIO);
    data += count;
    size -= static_cast<size_t>(count);
    deadline = monotonicMilliseconds() + kStreamPatienceSeconds * 1000;
  }
  return Status();
}

PosixOpenFile::~PosixOpenFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool PosixOpenFile::fail() {
  if (failure_.ok()) failure_ = errnoStatus(errno);
  return false;
}

Status PosixOpenFile::read(unsigned char* buffer, size_t capacity, size_t* count) {
  *count = 0;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      fail();
      return failure_;
    }
    *count = static_cast<size_t>(got);
    return Status();
  }
}

// A second look at an input starts it again; a stream cannot be.
bool PosixOpenFile::rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

Status PosixOpenFile::write(const char* data, size_t size) {
  // The stream has failed for good: a stalled reader must not cost every
  // later line its own wait.
  if (!failure_.ok()) return failure_;
  failure_ = stream_ ? writeToStream(fd_, data, size) : writeAll(fd_, data, size);
  return failure_.ok() ? Status() : failure_;
}

Status PosixOpenFile::close() {
  if (!owned_ || fd_ < 0) return Status();
  int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) {
    fail();
    return errnoStatus(errno);
  }
  return Status();
}

FileIdentity PosixOpenFile::identity() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return FileIdentity();
  return identityOfStat(info);
}

Rendering PosixOpenFile::rendering() const { return renderingOf(fd_); }

PosixStagedFile::PosixStagedFile(int fd, std::string folder, std::string baseName, std::string path,
                                 StagedUse use, bool procNaming)
    : fd_(fd),
      folder_(std::move(folder)),
      baseName_(std::move(baseName)),
      path_(std::move(path)),
      procNaming_(procNaming),
      durable_(use == StagedUse::kDurable),
      backgroundSync_(fd) {
  struct stat info;
  if (::fstat(fd_, &info) == 0) inode_ = static_cast<uint64_t>(info.st_ino);
  // Made with the ending signals held, so noted before one can strike.
  if (!path_.empty()) registerTemporary(path_.c_str());
  capacity_ = kWriteBlock + 4096;
  buffer_.reset(new char[capacity_]);
}

PosixStagedFile::~PosixStagedFile() {
  // The content goes with the file, and with it what a sync could tell.
  backgroundSync_.finish().ignore();
  if (fd_ >= 0) ::close(fd_);
  if (path_.empty()) return;
  // The name goes only while it is still this file's: after a swap it names
  // the old output, which the commit removes or puts back itself.
  struct stat info;
  SignalsHeld held;
  if (::lstat(path_.c_str(), &info) == 0 && static_cast<uint64_t>(info.st_ino) == inode_) {
    ::unlink(path_.c_str());
  }
  forgetTemporary(path_.c_str());
}

Status PosixStagedFile::write(const char* data, size_t size) {
  char* at = room(size);
  if (at == nullptr) return failure_;
  std::memcpy(at, data, size);
  return filled(at + size);
}

char* PosixStagedFile::room(size_t size) {
  // After a failure the staged content is lost anyway; nothing more piles up.
  if (!failure_.ok()) return nullptr;
  if (capacity_ - used_ < size) {
    if (used_ > 0 && !flushBuffer(false)) return nullptr;
    if (capacity_ - used_ < size && used_ > 0 && !flushBuffer(true)) return nullptr;
    // A line of many megabytes (a huge tag) gets room of its own for once.
    if (size > capacity_) {
      capacity_ = size;
      buffer_.reset(new char[capacity_]);
    }
  }
  return buffer_.get() + used_;
}

Status PosixStagedFile::filled(const char* end) {
  used_ = static_cast<size_t>(end - buffer_.get());
  if (used_ >= kWriteBlock) flushBuffer(false);
  // Every line of every output comes here: a good file's answer is made
  // fresh, not copied from the one it keeps.
  return failure_.ok() ? Status() : failure_;
}

bool PosixStagedFile::flushBuffer(bool whole) {
  // While more is to come, the bytes up to the last block boundary of the
  // file only, the rest kept for the next write: every write then ends on
  // a page boundary. Where the system keeps pages stable, a page the disk
  // has been asked to write (below) takes no more bytes until the disk is
  // done with it, so a write that ended inside a page would make the next
  // one wait for the disk, and the run would wait for each megabyte in turn.
  size_t count = used_;
  uint64_t boundary = (flushed_ + used_) / kWriteBlock * kWriteBlock;
  if (!whole) count = boundary > flushed_ ? static_cast<size_t>(boundary - flushed_) : 0;
  Status written = writeAll(fd_, buffer_.get(), count);
  flushed_ += count;
#ifdef __linux__
  // The disk starts on each megabyte at once, so the sync at the end of the
  // run has little left to wait for.
  if (durable_ && written.ok() && flushed_ - started_ >= kWritebackStep) {
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(flushed_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = flushed_;
  }
#endif
  if (durable_ && written.ok() && flushed_ - synced_ >= kBackgroundSyncStep) {
    written = backgroundSync_.start();
    synced_ = flushed_;
  }
  used_ -= count;
  // A line of many megabytes (a huge tag) gives its room back; what is left
  // of it is less than a block.
  if (capacity_ > 4 * kWriteBlock && used_ <= kWriteBlock) {
    std::unique_ptr<char[]> smaller(new char[kWriteBlock + 4096]);
    if (used_ > 0) std::memcpy(smaller.get(), buffer_.get() + count, used_);
    buffer_ = std::move(smaller);
    capacity_ = kWriteBlock + 4096;
  } else if (used_ > 0 && count > 0) {
    std::memmove(buffer_.get(), buffer_.get() + count, used_);
  }
  bool ok = written.ok();
  if (!ok && failure_.ok()) failure_ = std::move(written);
  return ok;
}

Status PosixStagedFile::flush() {
  if (failure_.ok() && used_ > 0) flushBuffer(true);
  return failure_;
}

Status PosixStagedFile::giveAttributesOf(const OutputPlace& old) {
  if (old.kind != OutputPlace::Kind::kRegular) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) return errnoStatus(errno);
    return Status();
  }
  // The owner before the permissions: a change of owner clears the
  // set-ID bits.
  if (::fchown(fd_, old.owner, old.group) != 0) return errnoStatus(errno);
  if (::fchmod(fd_, old.mode & 07777) != 0) return errnoStatus(errno);
  // The ACL last: it sets the group bits as they were.
  std::string value;
  for (const std::string& name : old.attributes) {
    ssize_t size = ::lgetxattr(old.path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return errnoStatus(errno);
    value.resize(static_cast<size_t>(size) + 1);
    size = ::lgetxattr(old.path.c_str(), name.c_str(), &value[0], value.size());
    if (size < 0) return errnoStatus(errno);
    if (::fsetxattr(fd_, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) {
      return errnoStatus(errno);
    }
  }
  return Status();
}

Status PosixStagedFile::sync() {
  Status flushed = flush();
  if (!flushed.ok()) return flushed;
  // The system tells a failed write of the file to one sync only: a
  // background sync that got it took it with it, and the last one, which
  // the flush may have started, must not run beside the one below.
  Status synced = backgroundSync_.finish();
  if (!synced.ok()) {
    failure_ = synced;
    return failure_;
  }
  if (::fsync(fd_) != 0) return errnoStatus(errno);
  return Status();
}

Status PosixStagedFile::giveName(std::string* path) {
  if (path_.empty()) {
    Status named = linkName(nullptr);
    if (!named.ok()) return named;
  }
  // The mark stays through the rename, so that a run stopped from here on
  // leaves a file the next run knows for Plovix's; while this run lives its
  // lock keeps other runs off it.
  *path = path_;
  return Status();
}

Status PosixStagedFile::linkName(bool* notAllowed) {
  std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(folder_, baseName_, randomSuffix(attempt));
    SignalsHeld held;
    // Through /proc where it is mounted; else the descriptor itself, which
    // the kernel allows where it allows it (decided when the file was made).
    int result = procNaming_
                     ? ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW)
                     : ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (result == 0) {
      path_ = std::move(name);
      registerTemporary(path_.c_str());
      return Status();
    }
    if (errno != EEXIST) {
      if (notAllowed != nullptr) *notAllowed = errno == ENOENT || errno == EPERM;
      return errnoStatus(errno);
    }
  }
  return errnoStatus(EEXIST);
}

Status PosixStagedFile::close() {
  if (fd_ < 0) return Status();
  Status synced = backgroundSync_.finish();
  int result = ::close(fd_);
  fd_ = -1;
  if (!synced.ok()) return synced;
  if (result != 0 && errno != EINTR) return errnoStatus(errno);
  return Status();
}

}  // namespace plovix
