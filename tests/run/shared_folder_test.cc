// Runs the built program where outputs live in folders shared with other
// users and tools: what a run leaves alone, what it leaves as it was, and
// what the kernel decides for it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

const Names kNgOutputs = {"netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"};

// Which file stands at a name, and when its content last changed.
struct Stamp {
  ino_t inode = 0;
  int64_t seconds = 0;
  long nanoseconds = 0;
  bool operator==(const Stamp& other) const {
    return inode == other.inode && seconds == other.seconds && nanoseconds == other.nanoseconds;
  }
};

Stamp stampOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return Stamp();
  return {info.st_ino, static_cast<int64_t>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec};
}

// A second run over the same input finds every output already new: each
// keeps its inode and time, and --check says a run leaves it as it is. A
// changed input replaces only the outputs whose bytes change.
TEST(SharedFolder, UnchangedOutputsKeepTheirFileAndTime) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  std::vector<Stamp> first;
  for (const std::string& name : kNgOutputs) first.push_back(stampOf(dir.pathOf(name)));
  ProgramRun check = dir.run({"--check"});
  for (const std::string& name : kNgOutputs) {
    std::string told = name == "areas.toml" ? "; unchanged: a run leaves it as it is\n"
                                            : ": can be written; unchanged: a run leaves it as it is\n";
    size_t at = check.out.find(name + (name == "areas.toml" ? ": can be written; replaces" : ""));
    EXPECT_EQ(check.out.find(told, at), check.out.find('\n', at) + 1 - told.size())
        << name << "\n" << check.out;
  }
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  for (size_t i = 0; i < kNgOutputs.size(); ++i) {
    EXPECT_TRUE(stampOf(dir.pathOf(kNgOutputs[i])) == first[i]) << kNgOutputs[i];
  }
  // Another colour changes the MECCA list alone: only it is replaced.
  std::string settings = dir.readFile("plovix.cfg").value_or("");
  dir.writeFile("plovix.cfg", settings + "bordercol red on blue\n");
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  for (size_t i = 0; i < kNgOutputs.size(); ++i) {
    EXPECT_EQ(stampOf(dir.pathOf(kNgOutputs[i])) == first[i], kNgOutputs[i] != "filearea.mec")
        << kNgOutputs[i];
  }
}

}  // namespace
}  // namespace plovix
