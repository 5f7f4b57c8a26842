// Runs the built program where the operating system's behaviour is the
// point: settings changed while a run goes on, signals, symlinks, closed
// standard channels, full disks. The input is a FIFO where a test must act
// while the run is under way: the run then waits for the test's next bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os/env.h"
#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

constexpr std::string_view kOldControl = "FileArea 7\r\n";
constexpr std::string_view kOldMecca = "[save]old list[load]\r\n";

std::string fixture(const std::string& name) { return fixtureBytes("e2e/realistic/" + name); }

// `count` areas, every third one left out by the realistic settings.
std::string manyAreas(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string tag = (i % 3 == 0 ? "TEST" : "AREA") + std::to_string(i);
    if (i % 3 == 0) tag = "BADGIF" + std::to_string(i);
    text += "Area " + tag + " /srv/files/" + tag + "/ Files of area " + tag + "\r\n";
  }
  return text;
}

// The writing end of a FIFO the run reads as its input or settings; opening
// waits until the run opens the other end.
class FifoWriter {
 public:
  // A run that ends early must fail the test, not end it by SIGPIPE.
  explicit FifoWriter(const std::string& path) {
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = ::open(path.c_str(), O_WRONLY);
  }
  ~FifoWriter() { close(); }

  bool write(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (count <= 0) return false;
      done += static_cast<size_t>(count);
    }
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The names of the directory's entries that start with a dot: temporaries.
Names hiddenEntries(const ScratchDirectory& dir) {
  Names hidden;
  for (const std::string& name : dir.entries()) {
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

// The outputs of an undisturbed run over `input` with the realistic settings.
std::vector<std::optional<std::string>> undisturbedOutputs(const std::string& input) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", fixture("plovix.cfg"));
  dir.writeFile("ttick.cfg", input);
  EXPECT_EQ(dir.run({}).exitStatus, 0);
  return {dir.readFile("netfile.ctl"), dir.readFile("filearea.mec"), dir.readFile("arealist.txt")};
}

TEST(ReplaceOutputs, SettingsChangedOrRemovedDuringTheRunChangeNothing) {
  const std::string input = manyAreas(3000);
  const auto expected = undisturbedOutputs(input);
  struct Case {
    const char* name;
    void (*disturb)(const ScratchDirectory&);
  };
  const Case cases[] = {
      {"emptied", [](const ScratchDirectory& d) { d.writeFile("plovix.cfg", ""); }},
      {"replaced",
       [](const ScratchDirectory& d) { d.writeFile("plovix.cfg", "fileareactl other.ctl\n"); }},
      {"removed", [](const ScratchDirectory& d) { ::unlink(d.pathOf("plovix.cfg").c_str()); }},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "ttickcfg ttick.fifo\r\n" + fixture("plovix.cfg"));
    ASSERT_EQ(::mkfifo(dir.pathOf("ttick.fifo").c_str(), 0600), 0);
    int pid = dir.start({});
    // The run opens its input only after it has read the settings, and its
    // outputs only once the input's first bytes are there: the settings
    // change before any output is opened (a removed file's number may go to
    // a new output) and again in the middle of the areas.
    FifoWriter fifo(dir.pathOf("ttick.fifo"));
    c.disturb(dir);
    EXPECT_TRUE(fifo.write(input.substr(0, input.size() / 2))) << c.name;
    c.disturb(dir);
    EXPECT_TRUE(fifo.write(input.substr(input.size() / 2))) << c.name;
    fifo.close();
    ProgramRun run = waitForExit(pid);
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_EQ(dir.readFile("netfile.ctl"), expected[0]) << c.name;
    EXPECT_EQ(dir.readFile("filearea.mec"), expected[1]) << c.name;
    EXPECT_EQ(dir.readFile("arealist.txt"), expected[2]) << c.name;
    EXPECT_FALSE(dir.readFile("other.ctl")) << c.name;
  }
}

TEST(ReplaceOutputs, SettingsFromAPipeServe) {
  ScratchDirectory dir;
  dir.writeFile("ttick.cfg", fixture("ttick.cfg"));
  ASSERT_EQ(::mkfifo(dir.pathOf("settings.fifo").c_str(), 0600), 0);
  int pid = dir.start({"settings.fifo"});
  FifoWriter fifo(dir.pathOf("settings.fifo"));
  EXPECT_TRUE(fifo.write(fixture("plovix.cfg")));
  fifo.close();
  ProgramRun run = waitForExit(pid);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir.readFile("netfile.ctl"), fixture("expected/netfile.ctl"));
  EXPECT_EQ(dir.readFile("arealist.txt"), fixture("expected/arealist.txt"));
}

TEST(ReplaceOutputs, EndlessSettingsFileIsRefusedAtOnce) {
  ScratchDirectory dir;
  dir.writeFile("netfile.ctl", kOldControl);
  auto started = std::chrono::steady_clock::now();
  ProgramRun run = dir.run({"/dev/zero"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, expectedBanner() +
                         "Cannot read config file /dev/zero\r\n"
                         "plovix: /dev/zero: larger than 16 MiB\r\n");
  EXPECT_EQ(dir.entries(), Names{"netfile.ctl"});
  EXPECT_EQ(dir.readFile("netfile.ctl"), std::string(kOldControl));
}

// A signal in the middle of a run: the old outputs stay, no temporary file
// is left, and the process ends as the signal ends it.
TEST(ReplaceOutputs, SignalDuringTheRunKeepsTheOldOutputs) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "ttickcfg ttick.fifo\r\n" + fixture("plovix.cfg"));
    dir.writeFile("netfile.ctl", kOldControl);
    dir.writeFile("filearea.mec", kOldMecca);
    ASSERT_EQ(::mkfifo(dir.pathOf("ttick.fifo").c_str(), 0600), 0);
    int pid = dir.start({});
    FifoWriter fifo(dir.pathOf("ttick.fifo"));
    // More than a pipe holds: once it is written, the run is converting,
    // its outputs staged, and waits for the rest of its input.
    EXPECT_TRUE(fifo.write(manyAreas(2000))) << signal;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, signal);
    ProgramRun run = waitForExit(pid);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(dir.readFile("netfile.ctl"), std::string(kOldControl)) << signal;
    EXPECT_EQ(dir.readFile("filearea.mec"), std::string(kOldMecca)) << signal;
    EXPECT_EQ(dir.readFile("arealist.txt"), std::nullopt) << signal;
    EXPECT_EQ(hiddenEntries(dir), Names{}) << signal;
  }
}

// An output reached through a symlink: the link stays a link, the file it
// leads to gets the new content and keeps its permission bits.
// A FIFO as an output whose reader opened it and never reads: the run ends
// within seconds with a reason, every regular output kept, and the next run
// finds the lock free.
TEST(ReplaceOutputs, FifoWhoseReaderNeverReadsEndsTheRun) {
  ScratchDirectory dir;
  std::string settings = fixture("plovix.cfg");
  size_t at = settings.find("asciilist");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, settings.find('\n', at) - at, "asciilist list.fifo\r");
  dir.writeFile("plovix.cfg", settings);
  dir.writeFile("ttick.cfg", manyAreas(20000));
  dir.writeFile("netfile.ctl", kOldControl);
  dir.writeFile("filearea.mec", kOldMecca);
  ASSERT_EQ(::mkfifo(dir.pathOf("list.fifo").c_str(), 0600), 0);
  // Open both ways: a reader stands at the other end and takes nothing.
  int reader = ::open(dir.pathOf("list.fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto start = std::chrono::steady_clock::now();
  ProgramRun run = dir.run({"-q"});
  auto took = std::chrono::steady_clock::now() - start;
  ::close(reader);
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_LT(took, std::chrono::seconds(15));
  EXPECT_NE(run.err.find("plovix: list.fifo: its reader took no byte for 10 seconds\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(dir.readFile("netfile.ctl"), std::string(kOldControl));
  EXPECT_EQ(dir.readFile("filearea.mec"), std::string(kOldMecca));
  EXPECT_EQ(hiddenEntries(dir), Names{});
  settings.replace(at, std::strlen("asciilist list.fifo"), "asciilist none      ");
  dir.writeFile("plovix.cfg", settings);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(dir.run({"-q"}).exitStatus, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ReplaceOutputs, SymlinkedOutputStaysALink) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  dir.makeDirectory("lists");
  dir.writeFile("lists/real.mec", kOldMecca);
  ASSERT_EQ(::chmod(dir.pathOf("lists/real.mec").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("lists/real.mec", dir.pathOf("filearea.mec").c_str()), 0);
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  struct stat link;
  ASSERT_EQ(::lstat(dir.pathOf("filearea.mec").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(dir.readFile("lists/real.mec"), fixture("expected/filearea.mec"));
  struct stat real;
  ASSERT_EQ(::stat(dir.pathOf("lists/real.mec").c_str(), &real), 0);
  EXPECT_EQ(real.st_mode & 07777, 0640u);
}

// With 0, 1 and 2 closed at start, no output may get one of them (the
// console texts would land in it).
TEST(ReplaceOutputs, ClosedStandardChannelsGoNowhere) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  ProgramRun run = waitForExit(dir.start({}, true));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir.readFile("netfile.ctl"), fixture("expected/netfile.ctl"));
  EXPECT_EQ(dir.readFile("filearea.mec"), fixture("expected/filearea.mec"));
  EXPECT_EQ(dir.readFile("arealist.txt"), fixture("expected/arealist.txt"));
}

// An output whose name is as long as a name may be: its temporary file
// gets a shorter name, so a failed run still leaves its old content.
TEST(ReplaceOutputs, LongOutputNameKeepsItsOldContentWhenTheRunFails) {
  const std::string name = std::string(246, 'q') + ".ctl";
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  dir.writeFile(name, kOldControl);
  dir.writeFile("plovix.cfg",
                "fileareactl " + name + "\r\nasciilist /dev/full\r\n" + fixture("plovix.cfg"));
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(dir.readFile(name), std::string(kOldControl));
  EXPECT_EQ(hiddenEntries(dir), Names{});

  // Without the failure the long name is replaced as any other.
  dir.writeFile("plovix.cfg", "fileareactl " + name + "\r\n" + fixture("plovix.cfg"));
  run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir.readFile(name), fixture("expected/netfile.ctl"));
}

// A full disk under the outputs: the temporary files cannot take the new
// lists, so the old ones stay and nothing is left behind.
TEST(ReplaceOutputs, FullDiskKeepsTheOldOutputs) {
  ScratchDirectory dir;
  dir.makeDirectory("small");
  if (::mount("tmpfs", dir.pathOf("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  dir.writeFile("small/netfile.ctl", kOldControl);
  dir.writeFile("small/filearea.mec", kOldMecca);
  dir.writeFile("ttick.cfg", manyAreas(3000));
  dir.writeFile("plovix.cfg",
                "fileareactl small/netfile.ctl\nmeccalist small/filearea.mec\n"
                "asciilist list.txt\n");
  ProgramRun run = dir.run({});
  std::optional<std::string> control = dir.readFile("small/netfile.ctl");
  std::optional<std::string> mecca = dir.readFile("small/filearea.mec");
  Names left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.pathOf("small"))) {
    if (entry.path().filename() != kLockFileName) left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  ::umount(dir.pathOf("small").c_str());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("plovix: small/netfile.ctl: No space left on device\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(control, std::string(kOldControl));
  EXPECT_EQ(mecca, std::string(kOldMecca));
  EXPECT_EQ(dir.readFile("list.txt"), std::nullopt);
  EXPECT_EQ(left, (Names{"filearea.mec", "netfile.ctl"}));
}

// A folder the run may not write to, holding an output it may write: no
// staged file can be made there, so the new content waits in the system's
// temporary folder and is copied into the output at the commit. A
// read-only bind mount of the folder, with the writable file bound over its
// entry, makes the case even for root.
TEST(ReplaceOutputs, OutputInAReadOnlyFolderIsCopiedIntoAtTheCommit) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  dir.makeDirectory("locked");
  dir.writeFile("locked/netfile.ctl", "");
  dir.writeFile("writable.ctl", kOldControl);
  std::string locked = dir.pathOf("locked");
  std::string entry = dir.pathOf("locked/netfile.ctl");
  if (::mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount here";
  }
  bool ready =
      ::mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
      ::mount(dir.pathOf("writable.ctl").c_str(), entry.c_str(), nullptr, MS_BIND, nullptr) == 0;
  ProgramRun run;
  if (ready) {
    dir.writeFile("plovix.cfg", "fileareactl locked/netfile.ctl\r\n" + fixture("plovix.cfg"));
    run = dir.run({});
  }
  ::umount(entry.c_str());
  ::umount(locked.c_str());
  if (!ready) GTEST_SKIP() << "cannot make a read-only folder here";
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(dir.readFile("writable.ctl"), fixture("expected/netfile.ctl"));
  EXPECT_EQ(dir.readFile("filearea.mec"), fixture("expected/filearea.mec"));
}

}  // namespace
}  // namespace plovix
