// Loaded into the built program by the end-to-end tests (LD_PRELOAD) to
// reach the moments inside a commit that no outside event can: the swap of
// a staged file with its output fails, or waits, at the Nth swap. Built
// only with the tests and never installed.
//
//   PLOVIX_TEST_FAIL_SWAP=N    the Nth swap fails with EIO
//   PLOVIX_TEST_PAUSE_SWAP=N   before the Nth swap, the file named by
//                              PLOVIX_TEST_PAUSED is created, then the swap
//                              waits until the file PLOVIX_TEST_RESUME exists
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);

// A test that never releases the run ends it all the same, in time.
constexpr int kLongestPauseMilliseconds = 30000;

int swaps = 0;

long numberIn(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

void waitForRelease() {
  const char* paused = std::getenv("PLOVIX_TEST_PAUSED");
  const char* resume = std::getenv("PLOVIX_TEST_RESUME");
  if (paused != nullptr) {
    int fd = ::open(paused, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  if (resume == nullptr) return;
  const timespec step = {0, 2000000};
  for (int waited = 0; waited < kLongestPauseMilliseconds && ::access(resume, F_OK) != 0;
       waited += 2) {
    ::nanosleep(&step, nullptr);
  }
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
  static Renameat2 next = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
  if ((flags & RENAME_EXCHANGE) != 0) {
    ++swaps;
    if (swaps == numberIn("PLOVIX_TEST_FAIL_SWAP")) {
      errno = EIO;
      return -1;
    }
    if (swaps == numberIn("PLOVIX_TEST_PAUSE_SWAP")) waitForRelease();
  }
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(fromFolder, from, toFolder, to, flags);
}
