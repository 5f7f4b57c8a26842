// Runs the built program where outputs live in folders shared with other
// users and tools: what a run leaves alone, what it leaves as it was, and
// what the kernel decides for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "os/env.h"
#include "support/program_run.h"
#include "support/sanitized.h"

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
// keeps its inode and time, and --check says a run leaves it as it is (the
// number file and areas.toml with the LF line ends a run gives them). A
// changed input replaces only the outputs whose bytes change.
TEST(SharedFolder, UnchangedOutputsKeepTheirFileAndTime) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  dir.writeFile("plovix.cfg", dir.readFile("plovix.cfg").value_or("") + "numberfile numbers.txt\n");
  Names outputs = kNgOutputs;
  outputs.push_back("numbers.txt");
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  std::vector<Stamp> first;
  for (const std::string& name : outputs) first.push_back(stampOf(dir.pathOf(name)));
  ProgramRun check = dir.run({"--check"});
  for (const std::string& name : outputs) {
    std::string told = name == "areas.toml"
                           ? "; unchanged: a run leaves it as it is\n"
                           : ": can be written; unchanged: a run leaves it as it is\n";
    size_t at = check.out.find(name + (name == "areas.toml" ? ": can be written; replaces" : ""));
    EXPECT_EQ(check.out.find(told, at), check.out.find('\n', at) + 1 - told.size()) << name << "\n"
                                                                                    << check.out;
  }
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  for (size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_TRUE(stampOf(dir.pathOf(outputs[i])) == first[i]) << outputs[i];
  }
  // Another colour changes the MECCA list alone: only it is replaced.
  std::string settings = dir.readFile("plovix.cfg").value_or("");
  dir.writeFile("plovix.cfg", settings + "bordercol red on blue\n");
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  for (size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_EQ(stampOf(dir.pathOf(outputs[i])) == first[i], outputs[i] != "filearea.mec")
        << outputs[i];
  }
}

// A kernel setting under /proc/sys set for one test and put back after it.
class KernelSetting {
 public:
  explicit KernelSetting(std::string path) : path_(std::move(path)) {
    std::optional<std::string> old = readFileBytes(path_);
    if (old) old_ = *old;
  }
  ~KernelSetting() {
    if (!old_.empty()) set(old_);
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;

  // Whether the setting now holds `value`.
  bool set(const std::string& value) {
    {
      std::ofstream out(path_);
      out << value;
      if (!out.flush()) return false;
    }
    std::optional<std::string> now = readFileBytes(path_);
    return now && now->substr(0, value.size()) == value.substr(0, value.find('\n'));
  }

 private:
  std::string path_;
  std::string old_;
};

constexpr uid_t kOtherUser = 65534;

// A run as one user, with a link another user planted in a shared sticky
// folder: with fs.protected_symlinks the kernel will not follow it for the
// run, and neither does the run (nothing written, nothing made through a
// dangling link); with the setting off the link is followed as before. (A
// run as root never follows another user's link: see root_places_test.)
TEST(SharedFolder, LinkInAStickyFolderIsFollowedOnlyAsTheKernelAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  KernelSetting protectedLinks("/proc/sys/fs/protected_symlinks");
  if (!protectedLinks.set("1")) GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  // The user the run runs as, neither root nor the link's owner.
  constexpr int kRunUser = 65532;
  struct Case {
    const char* name;
    const char* protect;
    bool dangling;
    int exitStatus;
  };
  const Case cases[] = {
      {"protected, to a file", "1", false, 1},
      {"protected, dangling", "1", true, 1},
      {"not protected, to a file", "0", false, 0},
      {"not protected, dangling", "0", true, 0},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("e2e/realistic"));
    dir.makeDirectory("pub");
    dir.makeDirectory("secret");
    dir.writeFile("secret/file", "secret\n");
    std::string target = dir.pathOf(c.dangling ? "secret/new" : "secret/file");
    ASSERT_EQ(::symlink(target.c_str(), dir.pathOf("pub/netfile.ctl").c_str()), 0);
    ASSERT_EQ(::lchown(dir.pathOf("pub/netfile.ctl").c_str(), kOtherUser, kOtherUser), 0);
    std::string settings = dir.readFile("plovix.cfg").value_or("");
    dir.writeFile("plovix.cfg", "fileareactl pub/netfile.ctl\r\n" + settings);
    // Everything the run user needs is open to it; only the kernel's rule
    // for links in sticky folders stands in its way.
    for (const char* name : {"", "secret"}) ASSERT_EQ(::chmod(dir.pathOf(name).c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.pathOf("pub").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir.pathOf("secret/file").c_str(), 0666), 0);
    ASSERT_TRUE(protectedLinks.set(c.protect)) << c.name;
    ProgramRun run = dir.run({"-q"}, RunAs{"", kRunUser});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name << "\n" << run.err;
    if (c.exitStatus == 1) {
      EXPECT_NE(run.err.find("plovix: pub/netfile.ctl: Permission denied\r\n"), std::string::npos)
          << c.name << "\n"
          << run.err;
      EXPECT_EQ(dir.readFile("secret/file"), "secret\n") << c.name;
      EXPECT_FALSE(dir.readFile("secret/new")) << c.name;
      EXPECT_FALSE(dir.readFile("filearea.mec")) << c.name;
    } else {
      EXPECT_EQ(dir.readFile(c.dangling ? "secret/new" : "secret/file"),
                fixtureBytes("e2e/realistic/expected/netfile.ctl"))
          << c.name;
    }
  }
}

// Whether the built program can run without /proc: the sanitizers read
// their options and check for leaks through it.
bool runsWithoutProc() {
#ifdef PLOVIX_SANITIZED
  return false;
#else
  return true;
#endif
}

// In a mount namespace without /proc (a chroot, a bare container) the
// staged files are named without it and the outputs replaced as anywhere.
TEST(SharedFolder, RunWithoutProcReplacesItsOutputs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  if (!runsWithoutProc()) GTEST_SKIP() << "the sanitizers need /proc";
  for (const char* hide : {"umount -l /proc", "mount -t tmpfs none /proc"}) {
    std::string inside = std::string("unshare -m sh -c '") + hide + " && ! test -e /proc/self/fd";
    if (std::system((inside + "' 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "no mount namespace without /proc here";
    }
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng"));
    ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
    std::string settings = dir.readFile("plovix.cfg").value_or("");
    dir.writeFile("plovix.cfg", settings + "bordercol red on blue\n");
    Stamp old = stampOf(dir.pathOf("filearea.mec"));
    std::string command = inside + " && cd \"" + dir.path() + "\" && exec \"" + PLOVIX_BINARY +
                          "\" -q' 2>" + dir.pathOf("err");
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << hide << ": " << dir.readFile("err").value_or("");
    EXPECT_FALSE(stampOf(dir.pathOf("filearea.mec")) == old) << hide;
    ScratchDirectory fresh;
    fresh.copyFilesFrom(testDataPath("ng"));
    fresh.writeFile("plovix.cfg", settings + "bordercol red on blue\n");
    ASSERT_EQ(fresh.run({"-q"}).exitStatus, 0);
    for (const std::string& name : kNgOutputs) {
      EXPECT_EQ(dir.readFile(name), fresh.readFile(name)) << hide << ": " << name;
    }
    for (const std::string& name : dir.entries()) EXPECT_NE(name[0], '.') << hide << ": " << name;
  }
}

// The value of the attribute `name` of `path`; nullopt when it has none.
std::optional<std::string> attributeOf(const std::string& path, const char* name) {
  char value[256];
  ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<size_t>(size));
}

// A security module's label is given to the staged file, so the output is
// renamed as on any host and keeps its label; what the kernel gives new
// content itself is neither copied nor a reason to copy; an attribute no new
// file can be given still sends the output to a copy.
TEST(SharedFolder, LabelledOutputsAreRenamedAndKeepTheirLabels) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set security attributes";
  struct Case {
    const char* attribute;
    std::string value;
    bool carried;
    bool renamed;
  };
  const Case cases[] = {
      {"security.selinux", std::string("system_u:object_r:etc_t:s0", 27), true, true},
      {"security.SMACK64", "_", true, true},
      {"security.apparmor", "unconfined", true, true},
      {"user.note", "the sysop's", true, true},
      {"security.ima", std::string("\x04\x04", 2), false, true},
      {"trusted.note", "root's", true, false},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("e2e/realistic"));
    std::vector<Stamp> old;
    for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
      dir.writeFile(name, "old\n");
      if (::setxattr(dir.pathOf(name).c_str(), c.attribute, c.value.data(), c.value.size(), 0) !=
          0) {
        GTEST_SKIP() << c.attribute << " cannot be set here";
      }
      old.push_back(stampOf(dir.pathOf(name)));
    }
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 0) << c.attribute << "\n" << run.err;
    size_t i = 0;
    for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
      std::string path = dir.pathOf(name);
      EXPECT_EQ(dir.readFile(name), fixtureBytes(std::string("e2e/realistic/expected/") + name));
      EXPECT_EQ(stampOf(path).inode != old[i++].inode, c.renamed) << c.attribute << " " << name;
      EXPECT_EQ(attributeOf(path, c.attribute),
                c.carried ? std::optional<std::string>(c.value) : std::nullopt)
          << c.attribute << " " << name;
    }
  }
}

// Unmounts what a test mounted, last first, when the test ends.
class Mounts {
 public:
  ~Mounts() {
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  bool mount(const char* source, const std::string& target, const char* type, unsigned long flags,
             const std::string& options) {
    if (::mount(source, target.c_str(), type, flags, options.c_str()) != 0) return false;
    points_.push_back(target);
    return true;
  }

 private:
  std::vector<std::string> points_;
};

// Outputs that are each a file bind-mounted from a small tmpfs are copied
// into; with room there for one copy but not for all three, --check says a
// run would fail and the run replaces nothing: the room of every copy is
// reserved before the first.
TEST(SharedFolder, CopiesWithoutRoomForAllReplaceNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  std::string settings =
      "fileareactl netfile.ctl\r\nmeccalist filearea.mec\r\nasciilist arealist.txt\r\n";
  std::string input;
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    input += "Area AREA" + n + " /srv/files/a" + n + "/ Files of area " + n + ", described\r\n";
  }
  const Names outputs = {"netfile.ctl", "filearea.mec", "arealist.txt"};
  size_t largest = 0;
  {
    ScratchDirectory fresh;
    fresh.writeFile("plovix.cfg", settings);
    fresh.writeFile("ttick.cfg", input);
    ASSERT_EQ(fresh.run({"-q"}).exitStatus, 0);
    for (const std::string& name : outputs) {
      largest = std::max(largest, fresh.readFile(name).value_or("").size());
    }
  }
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", settings);
  dir.writeFile("ttick.cfg", input);
  dir.makeDirectory("small");
  Mounts mounts;
  // The three old files, the largest copy and a page to spare.
  size_t room = (3 + (largest + 4095) / 4096 + 1) * 4096;
  if (!mounts.mount("none", dir.pathOf("small"), "tmpfs", 0, "size=" + std::to_string(room))) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  for (const std::string& name : outputs) {
    dir.writeFile("small/" + name, "old\n");
    dir.writeFile(name, "");
    ASSERT_TRUE(
        mounts.mount(dir.pathOf("small/" + name).c_str(), dir.pathOf(name), nullptr, MS_BIND, ""));
  }
  ProgramRun check = dir.run({"--check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.out.find(": cannot be written: No space left on device: the copies into old "
                           "files there need "),
            std::string::npos)
      << check.out;
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 1);
  for (const std::string& name : outputs) {
    EXPECT_EQ(dir.readFile(name), "old\n") << name;
    EXPECT_NE(run.err.find("plovix: " + name + ": kept as it was\r\n"), std::string::npos)
        << run.err;
  }
}

// Two runs with different settings files and the same outputs: while the
// first holds its staged files under their names (a namespace without /proc
// names them at once) and waits for more input, the second waits for the
// first's lock and leaves those files alone; both end well, the second's
// outputs last.
TEST(SharedFolder, SecondRunWaitsAndLeavesALiveRunsStagedFilesAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  if (!runsWithoutProc()) GTEST_SKIP() << "the sanitizers need /proc";
  if (std::system("unshare -m sh -c 'umount -l /proc && ! test -e /proc/self' 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace without /proc here";
  }
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  // The first run reads the FIFO instead of the realistic input.
  std::string settings = dir.readFile("plovix.cfg").value_or("");
  size_t input = settings.find("ttickcfg     ttick.cfg");
  ASSERT_NE(input, std::string::npos);
  settings.replace(input, std::strlen("ttickcfg     ttick.cfg"), "ttickcfg input.fifo");
  dir.writeFile("first.cfg", settings);
  for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt"})
    dir.writeFile(name, "old\n");
  ASSERT_EQ(::mkfifo(dir.pathOf("input.fifo").c_str(), 0600), 0);
  std::string script =
      "umount -l /proc || exit 9\n"
      "(\"$1\" -q first.cfg 2>err1; echo $? >rc1) &\n"
      "exec 3>input.fifo\n"
      "printf 'Area FIRST /srv/first/ The first run\\r\\n' >&3\n"
      // All three staged files, not the first alone: they are made one
      // after the other, and a busy machine may show the first early.
      "i=0; until [ \"$(ls -A | grep -c 'plovix-')\" -ge 3 ]; do i=$((i+1)); "
      "[ $i -gt 500 ] && exit 8; sleep 0.01; done\n"
      "ls -A | grep 'plovix-' >staged.before\n"
      // The second run writes the same outputs: it waits for the first.
      // (Without the FIFO: the first would wait for its end for ever.)
      "(exec 3>&-; \"$1\" -q plovix.cfg 2>err2; echo $? >rc2) &\n"
      "sleep 1\n"
      "ls -A | grep 'plovix-' >staged.after\n"
      "[ -e rc2 ] && exit 7\n"
      "printf 'Area LAST /srv/last/ The end\\r\\n' >&3\n"
      "exec 3>&-\n"
      "wait\n";
  dir.writeFile("both.sh", script);
  std::string command =
      "cd \"" + dir.path() + "\" && unshare -m sh both.sh \"" + std::string(PLOVIX_BINARY) + "\"";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.readFile("rc2"), "0\n") << dir.readFile("err2").value_or("");
  EXPECT_EQ(dir.readFile("err2"), "");
  EXPECT_FALSE(dir.readFile("staged.before").value_or("").empty());
  EXPECT_EQ(dir.readFile("staged.after"), dir.readFile("staged.before"));
  EXPECT_EQ(dir.readFile("rc1"), "0\n");
  EXPECT_EQ(dir.readFile("err1"), "");
  // The second run came after the first: its outputs are the last word.
  EXPECT_EQ(dir.readFile("netfile.ctl"), fixtureBytes("e2e/realistic/expected/netfile.ctl"));
  for (const std::string& name : dir.entries()) EXPECT_EQ(name.find("plovix-"), std::string::npos);
}

// Whoever may read the settings file and the outputs may lock them for
// reading (flock -s): that delays no run, and the lock the runs share is a
// file no other user can open, so no reader can take or hold it.
TEST(SharedFolder, ReadersCannotHoldTheLock) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  std::vector<int> held;
  for (const char* name : {"plovix.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"}) {
    int fd = ::open(dir.pathOf(name).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0) << name;
    held.push_back(fd);
  }
  auto start = std::chrono::steady_clock::now();
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  for (int fd : held) ::close(fd);
  struct stat info;
  ASSERT_EQ(::stat(dir.pathOf(kLockFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  if (::geteuid() != 0) return;
  // Another user cannot even open it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  std::string lock = dir.pathOf(kLockFileName);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
    ::_exit(::open(lock.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// --check only looks at the lock: one that waits for its input (here a
// FIFO whose writer stalls) keeps no run beside it waiting.
TEST(SharedFolder, ACheckThatWaitsHoldsNoLock) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  ASSERT_EQ(::mkfifo(dir.pathOf("waiting.cfg").c_str(), 0600), 0);
  std::string settings = dir.readFile("plovix.cfg").value_or("");
  dir.writeFile("check.cfg", "ttickcfg waiting.cfg\n" + settings);
  // Open at both ends here, the check opens it at once; the first block of
  // lines lets it through its preparation, and it waits for the rest.
  int fifo = ::open(dir.pathOf("waiting.cfg").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  std::string lines;
  while (lines.size() < 60000) lines += "Area WAITING /srv/files/waiting/ Files\r\n";
  ASSERT_EQ(::write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  int check = dir.start({"--check", "check.cfg"});
  ::usleep(300 * 1000);
  auto start = std::chrono::steady_clock::now();
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::close(fifo);
  waitForExit(check);
}

}  // namespace
}  // namespace plovix
