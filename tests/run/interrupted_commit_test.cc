// Runs the built program with a swap inside its commit made to fail or to
// wait (a small preloaded library does it): the moments no outside event
// can reach, where a run must still leave its outputs all old or all new
// and another run must leave its staged files alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/sanitized.h"

namespace plovix {
namespace {

// Whether a library can be preloaded into the built program: the
// sanitizers' runtime must come first in it.
bool takesPreloadedLibrary() {
#ifdef PLOVIX_SANITIZED
  return false;
#else
  return true;
#endif
}

const std::vector<std::string> kOutputs = {"netfile.ctl", "filearea.mec", "arealist.txt"};

// Environment variables set for the programs started while it lives.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      ::setenv(name.c_str(), value.c_str(), 1);
      names_.push_back(name);
    }
  }
  ~ScopedVariables() {
    for (const std::string& name : names_) ::unsetenv(name.c_str());
  }
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  std::vector<std::string> names_;
};

ino_t inodeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::optional<std::string> labelOf(const std::string& path) {
  char value[256];
  ssize_t size = ::lgetxattr(path.c_str(), "security.selinux", value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<size_t>(size));
}

// The staged files in `dir`, each with its inode and the time its content
// last changed.
std::map<std::string, std::string> stagedFiles(const ScratchDirectory& dir) {
  std::map<std::string, std::string> staged;
  for (const std::string& name : dir.entries()) {
    if (name.find(".plovix-") == std::string::npos) continue;
    struct stat info;
    if (::lstat(dir.pathOf(name).c_str(), &info) != 0) continue;
    staged[name] = std::to_string(info.st_ino) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                   std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_size);
  }
  return staged;
}

// Labelled outputs are swapped with their staged files, each new file
// wearing the old label; when the third swap fails, the two made before it
// are swapped back: every output keeps its old file, bytes and label, and no
// staged file stays.
TEST(InterruptedCommit, FailedSwapOfLabelledOutputsLeavesAllOld) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set a security label";
  if (!takesPreloadedLibrary()) GTEST_SKIP() << "the sanitizers' runtime must be loaded first";
  const std::string label("system_u:object_r:etc_t:s0", 27);
  for (const char* failingSwap : {"0", "3"}) {
    bool fails = failingSwap[0] != '0';
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("e2e/realistic"));
    std::vector<ino_t> old;
    for (const std::string& name : kOutputs) {
      dir.writeFile(name, "old\n");
      if (::setxattr(dir.pathOf(name).c_str(), "security.selinux", label.data(), label.size(), 0) !=
          0) {
        GTEST_SKIP() << "security.selinux cannot be set here";
      }
      old.push_back(inodeOf(dir.pathOf(name)));
    }
    ProgramRun run;
    {
      ScopedVariables preload(
          {{"LD_PRELOAD", PLOVIX_EXCHANGE_SHIM}, {"PLOVIX_TEST_FAIL_SWAP", failingSwap}});
      run = dir.run({"-q"});
    }
    EXPECT_EQ(run.exitStatus, fails ? 1 : 0) << failingSwap << "\n" << run.err;
    if (fails) {
      EXPECT_NE(run.err.find("Input/output error"), std::string::npos) << run.err;
    }
    for (size_t i = 0; i < kOutputs.size(); ++i) {
      const std::string& name = kOutputs[i];
      std::string fresh = fixtureBytes("e2e/realistic/expected/" + name);
      EXPECT_EQ(dir.readFile(name), fails ? "old\n" : fresh) << failingSwap << " " << name;
      EXPECT_EQ(inodeOf(dir.pathOf(name)) == old[i], fails) << failingSwap << " " << name;
      EXPECT_EQ(labelOf(dir.pathOf(name)), label) << failingSwap << " " << name;
      if (fails) {
        EXPECT_NE(run.err.find("plovix: " + name + ": kept as it was\r\n"), std::string::npos)
            << run.err;
      }
    }
    EXPECT_TRUE(stagedFiles(dir).empty()) << failingSwap;
  }
}

// Waits up to ten seconds for the file `path`; whether it came.
bool waitForFile(const std::string& path) {
  for (int i = 0; i < 5000; ++i) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A run waits inside its commit, its staged files named and locked, before
// its first swap; a second run with another settings file and the same
// outputs waits for it meanwhile and touches nothing, and so does a run with
// the first's settings file once that is replaced. Released, the first ends
// well, then the others, one after the other: never two commit at once.
TEST(InterruptedCommit, SecondRunWaitsForACommittingRun) {
  if (!takesPreloadedLibrary()) GTEST_SKIP() << "the sanitizers' runtime must be loaded first";
  std::string settings = fixtureBytes("e2e/realistic/plovix.cfg");
  const std::string input = "ttickcfg     ttick.cfg";
  size_t at = settings.find(input);
  ASSERT_NE(at, std::string::npos);
  std::string firstSettings = settings;
  firstSettings.replace(at, input.size(), "ttickcfg first.tick");
  // The runs take their turns in either order, and the first settings'
  // two areas after the realistic eight would be a drop a run refuses.
  firstSettings += "maxdrop 100\r\n";
  const std::string firstInput =
      "Area FIRST /srv/first/ The first run's area\r\nArea OTHER /srv/other/ And one more\r\n";

  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  dir.writeFile("first.cfg", firstSettings);
  dir.writeFile("first.tick", firstInput);
  for (const std::string& name : kOutputs) dir.writeFile(name, "old\n");
  int first = -1;
  {
    ScopedVariables preload({{"LD_PRELOAD", PLOVIX_EXCHANGE_SHIM},
                             {"PLOVIX_TEST_PAUSE_SWAP", "1"},
                             {"PLOVIX_TEST_PAUSED", dir.pathOf("paused")},
                             {"PLOVIX_TEST_RESUME", dir.pathOf("resume")}});
    first = dir.start({"-q", "first.cfg"});
  }
  ASSERT_GT(first, 0);
  bool paused = waitForFile(dir.pathOf("paused"));
  std::map<std::string, std::string> before = stagedFiles(dir);
  int second = dir.start({"-q"});
  // The first run's settings file replaced as sed -i replaces it lets no
  // run in either: the lock is not the settings file's.
  dir.writeFile("first.new", firstSettings);
  ASSERT_EQ(::rename(dir.pathOf("first.new").c_str(), dir.pathOf("first.cfg").c_str()), 0);
  int third = dir.start({"-q", "first.cfg"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::map<std::string, std::string> during = stagedFiles(dir);
  std::vector<std::optional<std::string>> between;
  for (const std::string& name : kOutputs) between.push_back(dir.readFile(name));
  dir.writeFile("resume", "");
  ProgramRun firstRun = waitForExit(first);
  ProgramRun secondRun = waitForExit(second);
  ProgramRun thirdRun = waitForExit(third);
  ASSERT_TRUE(paused) << "the first run never reached its commit";

  EXPECT_EQ(before.size(), kOutputs.size());
  EXPECT_EQ(during, before);
  EXPECT_EQ(firstRun.exitStatus, 0);
  EXPECT_EQ(secondRun.exitStatus, 0);
  EXPECT_EQ(thirdRun.exitStatus, 0);
  for (size_t i = 0; i < kOutputs.size(); ++i) {
    EXPECT_EQ(between[i], "old\n") << kOutputs[i];
  }
  EXPECT_TRUE(stagedFiles(dir).empty());
}

// Edits the file `path` in place as a sysop's tool may: the same bytes but
// one, the same size, and its old times put back (as `cp -p` or `touch -r`
// leave them).
void editKeepingSizeAndTime(const std::string& path) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "X", 1, 12), 1);
  ::close(fd);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Reads the FIFO `fd` (non-blocking) until its writer closes it, at most
// twenty seconds; whether it was closed.
bool drainFifo(int fd) {
  char buffer[4096];
  for (int waited = 0; waited < 20000;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count > 0) continue;
    struct pollfd ready = {fd, POLLIN, 0};
    ::poll(&ready, 1, 10);
    waited += 10;
  }
  return false;
}

// The sysop edits the areas file in place while a run is paused between
// its merge read and its commit, keeping its size and time: the bytes the
// run reads again right before the areas file's turn tell it, every output
// already replaced is put back, and the edit stays. The run is paused once
// by a FIFO output the test reads slowly (the conversion waits for room),
// once at the swap before the areas file's, the others in place.
TEST(InterruptedCommit, InPlaceEditOfTheAreasFileKeepingSizeAndTimeFailsTheRun) {
  const std::string sysops = "# the sysop's\n[[area]]\nname = \"LOCAL\"\ndivision = \"local\"\n";
  std::string input;
  for (int i = 0; i < 200; ++i) {
    input += "Area T" + std::to_string(i) + " /srv/t" + std::to_string(i) + "/ Area\r\n";
  }
  for (bool fifo : {true, false}) {
    const char* name = fifo ? "paused by a FIFO" : "paused at the fourth swap";
    if (!fifo && !takesPreloadedLibrary()) continue;  // the sanitizers' runtime must come first
    ScratchDirectory dir;
    std::string list = fifo ? "list.fifo" : "arealist.txt";
    dir.writeFile("plovix.cfg",
                  "ttickcfg ttick.cfg\nfileareactl netfile.ctl\n"
                  "meccalist filearea.mec\nasciilist " +
                      list + "\nngareas areas.toml\nnumberfile numbers\nlogfile run.log\n");
    dir.writeFile("ttick.cfg", input);
    std::vector<std::string> regular = {"netfile.ctl", "filearea.mec", "numbers"};
    if (!fifo) regular.push_back("arealist.txt");
    std::vector<ino_t> old;
    for (const std::string& output : regular) {
      dir.writeFile(output, output == "numbers" ? "" : "old\n");
      old.push_back(inodeOf(dir.pathOf(output)));
    }
    dir.writeFile("areas.toml", sysops);
    int reader = -1;
    int pid = -1;
    if (fifo) {
      ASSERT_EQ(::mkfifo(dir.pathOf(list).c_str(), 0600), 0);
      reader = ::open(dir.pathOf(list).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
      // A pipe of one page: the list of 200 areas cannot all go in at once.
      ::fcntl(reader, F_SETPIPE_SZ, 4096);
      pid = dir.start({"-q"});
      struct pollfd ready = {reader, POLLIN, 0};
      ASSERT_EQ(::poll(&ready, 1, 10000), 1) << name;
    } else {
      ScopedVariables preload({{"LD_PRELOAD", PLOVIX_EXCHANGE_SHIM},
                               {"PLOVIX_TEST_PAUSE_SWAP", "4"},
                               {"PLOVIX_TEST_PAUSED", dir.pathOf("paused")},
                               {"PLOVIX_TEST_RESUME", dir.pathOf("resume")}});
      pid = dir.start({"-q"});
      ASSERT_TRUE(waitForFile(dir.pathOf("paused"))) << name;
    }
    editKeepingSizeAndTime(dir.pathOf("areas.toml"));
    std::string edited = sysops;
    edited[12] = 'X';
    if (fifo) {
      EXPECT_TRUE(drainFifo(reader)) << name;
      ::close(reader);
    } else {
      dir.writeFile("resume", "");
    }
    ProgramRun run = waitForExit(pid);
    EXPECT_EQ(run.exitStatus, 1) << name;
    // Started in the background, it tells its log what standard error got.
    EXPECT_NE(dir.readFile("run.log").value_or("").find(
                  "areas.toml: changed during the run; nothing replaced"),
              std::string::npos)
        << name << "\n"
        << dir.readFile("run.log").value_or("");
    EXPECT_EQ(dir.readFile("areas.toml"), edited) << name;
    for (size_t i = 0; i < regular.size(); ++i) {
      EXPECT_EQ(dir.readFile(regular[i]), regular[i] == "numbers" ? "" : "old\n")
          << name << " " << regular[i];
      EXPECT_EQ(inodeOf(dir.pathOf(regular[i])), old[i]) << name << " " << regular[i];
    }
    EXPECT_TRUE(stagedFiles(dir).empty()) << name;
  }
}

}  // namespace
}  // namespace plovix
