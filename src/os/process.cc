#include "os/process.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix_files.h"
#include "os/posix_internal.h"

namespace plovix {

namespace {

// The named temporary files that exist now, for the signal handler to
// remove. A run has at most a few outputs; the slots hold the paths' own
// storage.
constexpr int kTemporarySlots = 16;
const char* volatile gTemporaries[kTemporarySlots] = {};
// A closed pipe on a list written to a pipe ends the run as well.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeTemporariesAndDie(int signal) {
  for (const char* volatile& slot : gTemporaries) {
    const char* path = slot;
    if (path != nullptr) ::unlink(path);
  }
  // Ends the process as the signal would have, once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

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

Status errnoStatus(int error) { return Status::failure(std::strerror(error)); }

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

SignalsHeld::SignalsHeld() {
  sigset_t set = endingSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

Rendering localeRendering() {
  return localeIsUtf8() ? Rendering::kTerminalUtf8 : Rendering::kInert;
}

Rendering renderingOf(int fd) {
  if (::isatty(fd) != 1) return Rendering::kRaw;
  return localeRendering();
}

void fillStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, the lower ones being open.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

std::unique_ptr<OpenFile> standardError() {
  return std::make_unique<PosixOpenFile>(STDERR_FILENO, false);
}

std::unique_ptr<OpenFile> standardOutput() {
  return std::make_unique<PosixOpenFile>(STDOUT_FILENO, false);
}

void removeTemporariesOnSignals() {
  for (int signal : kEndingSignals) {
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

void preferLargePages(void* start, size_t size) {
#ifdef MADV_HUGEPAGE
  // Only whole large pages inside the range: the advice covers every byte
  // of the pages it is given, and the bytes around the range are not ours.
  // The start is moved within the range, never made from a number, so the
  // compiler still knows which buffer the advice is about.
  constexpr size_t kLargePage = size_t{2} << 20;
  void* first = start;
  size_t rest = size;
  if (std::align(kLargePage, kLargePage, first, rest) == nullptr) return;
  // A refusal (no large pages here) leaves the memory as it was.
  ::madvise(first, rest & ~(kLargePage - 1), MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

void holdEndingSignals() {
  sigset_t set = endingSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace plovix
