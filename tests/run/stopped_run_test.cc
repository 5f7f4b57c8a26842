// A run stopped by a signal before its commit, at the moments a run waits
// longest (the lock of another run, an input that comes slowly, a reader
// of an output that takes nothing): its log gets the line that says so,
// every output stays as it was, and the process ends as the signal ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "os/env.h"
#include "support/area_lines.h"
#include "support/program_run.h"

namespace plovix {
namespace {

constexpr std::string_view kOldControl = "FileArea 7\r\n";

// Whether the process `pid` holds, within a few seconds, a descriptor whose
// file's path ends in one of `ends`.
bool holdsFileEndingIn(int pid, const std::vector<std::string>& ends) {
  namespace fs = std::filesystem;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      std::string target = fs::read_symlink(entry.path(), error).string();
      for (const std::string& end : ends) {
        if (target.size() >= end.size() &&
            target.compare(target.size() - end.size(), end.size(), end) == 0) {
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Whether `fd` has bytes to read within a few seconds.
bool readableSoon(int fd) {
  pollfd wait = {fd, POLLIN, 0};
  return ::poll(&wait, 1, 10000) == 1;
}

// Where in its work the run is when the signal comes.
enum class Moment { kLockWait, kSlowInput, kStalledOutput };

TEST(StoppedRun, ASignalBeforeTheCommitIsLoggedAndReplacesNothing) {
  struct Case {
    const char* name;
    Moment moment;
    int signal;
    const char* signalName;
    std::string logBefore;
  };
  const Case cases[] = {
      {"SIGTERM while another run holds the lock", Moment::kLockWait, SIGTERM, "SIGTERM",
       "an earlier line\n"},
      {"SIGPIPE while another run holds the lock", Moment::kLockWait, SIGPIPE, "SIGPIPE", ""},
      {"SIGINT while the input comes slowly, after a cut line", Moment::kSlowInput, SIGINT,
       "SIGINT", "a line a full disk cut"},
      {"SIGTERM while the input comes slowly", Moment::kSlowInput, SIGTERM, "SIGTERM", ""},
      {"SIGHUP while a FIFO output's reader takes nothing", Moment::kStalledOutput, SIGHUP,
       "SIGHUP", "an earlier line\n"},
  };
  // A run that ends early must fail the test, not end it by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    ScratchDirectory dir;
    std::string input = c.moment == Moment::kSlowInput ? "ttick.fifo" : "ttick.cfg";
    std::string list = c.moment == Moment::kStalledOutput ? "list.fifo" : "list.txt";
    dir.writeFile("plovix.cfg", "ttickcfg " + input +
                                    "\nfileareactl netfile.ctl\nmeccalist none\n" + "asciilist " +
                                    list + "\nlogfile run.log\n");
    dir.writeFile("netfile.ctl", kOldControl);
    dir.writeFile("run.log", c.logBefore);
    int held = -1;  // the lock another run holds, the FIFO's other end
    if (c.moment == Moment::kLockWait) {
      dir.writeFile("ttick.cfg", plainAreaLines(10));
      held = ::open(dir.pathOf(kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_EQ(::flock(held, LOCK_EX), 0) << c.name;
    } else if (c.moment == Moment::kSlowInput) {
      ASSERT_EQ(::mkfifo(dir.pathOf(input).c_str(), 0600), 0);
    } else {
      dir.writeFile("ttick.cfg", plainAreaLines(3000));
      ASSERT_EQ(::mkfifo(dir.pathOf(list).c_str(), 0600), 0);
      held = ::open(dir.pathOf(list).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    int pid = dir.start({"-q"});
    if (c.moment == Moment::kLockWait) {
      // The log is opened before the lock, so the lock file found open is
      // the run's own, not the test's inherited before the program starts.
      EXPECT_TRUE(holdsFileEndingIn(pid, {"/run.log"})) << c.name;
      EXPECT_TRUE(holdsFileEndingIn(pid, {"/" + std::string(kLockFileName)})) << c.name;
    } else if (c.moment == Moment::kSlowInput) {
      // Opening waits for the run to open its end; the first areas come,
      // the rest never does while the run goes on.
      held = ::open(dir.pathOf(input).c_str(), O_WRONLY | O_CLOEXEC);
      std::string first = plainAreaLines(100);
      EXPECT_EQ(::write(held, first.data(), first.size()), static_cast<ssize_t>(first.size()));
      // Its staged files are made once every output is open.
      EXPECT_TRUE(holdsFileEndingIn(pid, {" (deleted)", ".plovix-"})) << c.name;
    } else {
      EXPECT_TRUE(readableSoon(held)) << c.name;
    }
    ::kill(pid, c.signal);
    ProgramRun run = waitForExit(pid);
    if (held >= 0) ::close(held);
    EXPECT_EQ(run.signal, c.signal) << c.name;
    std::string log = dir.readFile("run.log").value_or("");
    std::string prefix = c.logBefore;
    if (!prefix.empty() && prefix.back() != '\n') prefix += '\n';
    ASSERT_EQ(log.substr(0, prefix.size()), prefix) << c.name << "\n" << log;
    std::string line = log.substr(prefix.size());
    std::string expected = " plovix[" + std::to_string(pid) + "]: plovix.cfg: stopped by " +
                           c.signalName + "; nothing replaced\n";
    EXPECT_EQ(line.size(), 25 + expected.size()) << c.name << "\n" << log;
    EXPECT_EQ(line.substr(line.size() < 25 ? 0 : 25), expected) << c.name << "\n" << log;
    EXPECT_EQ(dir.readFile("netfile.ctl"), std::string(kOldControl)) << c.name;
    for (const std::string& name : dir.entries()) {
      EXPECT_NE(name[0], '.') << c.name << ": " << name << " left behind";
    }
  }
}

}  // namespace
}  // namespace plovix
