#include "driver/platform.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plovix {

namespace {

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

}  // namespace

PlatformFile::PlatformFile(int fd, bool owned) : fd_(fd), owned_(owned) {
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
  struct stat info;
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

PlatformFile::~PlatformFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<PlatformFile> PlatformFile::openForReading(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true));
}

std::unique_ptr<PlatformFile> PlatformFile::openForWriting(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true));
}

std::unique_ptr<PlatformFile> PlatformFile::openControllingTerminal() {
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PlatformFile>(new PlatformFile(fd, true));
}

std::unique_ptr<PlatformFile> PlatformFile::standardError() {
  return std::unique_ptr<PlatformFile>(new PlatformFile(STDERR_FILENO, false));
}

long PlatformFile::read(unsigned char* buffer, size_t capacity) {
  // A regular file that gave fewer bytes than asked for has no more: the
  // next read would only confirm the end, one system call per lookup.
  if (drained_) return 0;
  for (;;) {
    ssize_t count = seekable_ ? ::pread(fd_, buffer, capacity, static_cast<off_t>(offset_))
                              : ::read(fd_, buffer, capacity);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    offset_ += static_cast<uint64_t>(count);
    if (regular_ && static_cast<size_t>(count) < capacity) drained_ = true;
    return static_cast<long>(count);
  }
}

bool PlatformFile::rewind() {
  if (!seekable_) return false;
  offset_ = 0;
  drained_ = false;
  return true;
}

bool PlatformFile::write(const char* data, size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd_, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

bool PlatformFile::empty() {
  struct stat info;
  if (::fstat(fd_, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  return ::ftruncate(fd_, 0) == 0;
}

bool PlatformFile::close() {
  if (!owned_ || fd_ < 0) return true;
  int result = ::close(fd_);
  fd_ = -1;
  return result == 0 || errno == EINTR;
}

bool PlatformFile::isTerminal() const { return ::isatty(fd_) == 1; }

FileIdentity PlatformFile::identity() const {
  FileIdentity id;
  struct stat info;
  if (::fstat(fd_, &info) != 0) return id;
  id.regular = S_ISREG(info.st_mode);
  id.device = static_cast<uint64_t>(info.st_dev);
  id.inode = static_cast<uint64_t>(info.st_ino);
  return id;
}

Rendering PlatformFile::rendering() const {
  if (!isTerminal()) return Rendering::kRaw;
  return localeIsUtf8() ? Rendering::kTerminalUtf8 : Rendering::kTerminalPlain;
}

std::unique_ptr<OpenFile> PlatformFileOpener::openForReading(const std::string& name) {
  return PlatformFile::openForReading(name);
}

std::unique_ptr<OpenFile> PlatformFileOpener::openForWriting(const std::string& name) {
  return PlatformFile::openForWriting(name);
}

std::unique_ptr<OpenFile> PlatformFileOpener::openControllingTerminal() {
  return PlatformFile::openControllingTerminal();
}

}  // namespace plovix
