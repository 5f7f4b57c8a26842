#include "os/process.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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

// The signals that end a run, with the names its log tells them by. A
// closed pipe on a list written to a pipe ends the run as well.
struct EndingSignal {
  int number;
  const char* name;
};
const EndingSignal kEndingSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};
constexpr size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The log line of each ending signal, made before the handler may need it:
// a line end first, written only where the log's last byte is none. The
// handler reads them only while gSignalLog is set, which arming and
// disarming change with the signals held.
std::string gSignalLineText[kEndingSignalCount];
volatile sig_atomic_t gSignalLog = -1;
volatile sig_atomic_t gSignalLogReadable = 0;

// Appends the line of `signal` to the armed log with one write.
void appendSignalLine(int signal) {
  int fd = gSignalLog;
  if (fd < 0) return;
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i].number != signal) continue;
    const std::string& line = gSignalLineText[i];
    size_t skip = gSignalLogReadable != 0 && endsWithoutLineEnd(fd) ? 0 : 1;
    ssize_t written = ::write(fd, line.data() + skip, line.size() - skip);
    (void)written;  // the process ends now: nothing is left to tell it to
    return;
  }
}

extern "C" void removeTemporariesAndDie(int signal) {
  for (const char* volatile& slot : gTemporaries) {
    const char* path = slot;
    if (path != nullptr) ::unlink(path);
  }
  appendSignalLine(signal);
  // Ends the process as the signal would have, once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const EndingSignal& signal : kEndingSignals) sigaddset(&set, signal.number);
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

bool endsWithoutLineEnd(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
  // Only fstat, lseek and read: the signal handler asks this too. The
  // offset moved does not matter to a log opened to append.
  char last = '\n';
  off_t at = info.st_size - 1;
  return ::lseek(fd, at, SEEK_SET) == at && ::read(fd, &last, 1) == 1 && last != '\n';
}

void armSignalLogLine(int fd, bool readable, std::string_view before, std::string_view after) {
  SignalsHeld held;
  gSignalLog = -1;
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    std::string& line = gSignalLineText[i];
    line.assign("\n").append(before).append(kEndingSignals[i].name).append(after);
  }
  gSignalLogReadable = readable ? 1 : 0;
  gSignalLog = fd;
}

void disarmSignalLogLine() { gSignalLog = -1; }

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
  for (const EndingSignal& signal : kEndingSignals) {
    struct sigaction current;
    if (::sigaction(signal.number, nullptr, &current) != 0) continue;
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = removeTemporariesAndDie;
    // A second ending signal waits for the first one's handler, so that the
    // log gets one line.
    action.sa_mask = endingSignalSet();
    ::sigaction(signal.number, &action, nullptr);
  }
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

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
