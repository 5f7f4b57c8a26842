// Runs the built program with a swap inside its commit made to fail or to
// wait (a small preloaded library does it): the moments no outside event
// can reach, where a run must still leave its outputs all old or all new
// and another run must leave its staged files alone.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plovix
