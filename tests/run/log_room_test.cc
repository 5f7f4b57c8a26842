// The log where its room runs out: on a full disk and at the file size
// limit (ulimit -f). Every line ends with its line end, a line the file
// took only in part is told and ended by the next run, no byte is ever
// taken back, and the limit is a message, never a silent end.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/area_lines.h"
#include "support/program_run.h"

namespace plovix {
namespace {

constexpr std::string_view kOldControl = "FileArea 7\r\n";

// What is wrong with the lines of `log`: one without its line end, or one
// that does not start with a run's time and process id; empty when none is.
std::string badLines(const std::string& log) {
  static const std::regex kStamp(
      "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2} "
      "plovix\\[[0-9]+\\]: .*");
  std::string bad;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) return bad + "no line end: " + log.substr(start, 60) + "\n";
    std::string line = log.substr(start, end - start);
    if (!std::regex_match(line, kStamp)) bad += "no stamp: " + line.substr(0, 60) + "\n";
    start = end + 1;
  }
  return bad;
}

// A file system of its own, unmounted when the object goes.
class SmallMount {
 public:
  SmallMount(const std::string& path, const char* options) : path_(path) {
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallMount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // The bytes it still gives.
  uint64_t free() const {
    struct statvfs info;
    return ::statvfs(path_.c_str(), &info) == 0 ? uint64_t{info.f_bavail} * info.f_bsize : 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// The log on a file system with 16 KiB free, runs of lines of about 2.5 KiB
// (200 tags gone) until it is full, then one once room is made: the
// line the disk took in part is told, the next one is told as not written,
// and the run after the room is made ends the cut line before its own.
TEST(LogRoom, AFullDiskCutsALineThatTheNextRunEnds) {
  ScratchDirectory dir;
  dir.makeDirectory("logs");
  SmallMount logs(dir.pathOf("logs"), "size=64k");
  if (!logs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  std::string filler;
  while (logs.free() > 16 * 1024) {
    filler += std::string(4096, 'f');
    dir.writeFile("logs/filler", filler);
  }
  ASSERT_EQ(logs.free(), 16u * 1024);
  std::string numbers;
  for (int i = 0; i < 200; ++i) {
    numbers += "GONE" + std::to_string(i) + " " + std::to_string(i + 1000) + "\n";
  }
  dir.writeFile("numbers", numbers);
  dir.writeFile("ttick.cfg", plainAreaLines(2));
  dir.writeFile("plovix.cfg",
                "fileareactl netfile.ctl\nmeccalist none\nasciilist none\nnumberfile numbers\n"
                "logfile logs/run.log\n");
  const std::string told = "plovix: logs/run.log: ";
  std::vector<std::string> errors;
  std::string whenFull;
  for (int i = 0;
       i < 12 && (errors.empty() || errors.back().find("not written") == std::string::npos); ++i) {
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    errors.push_back(run.err);
    whenFull = dir.readFile("logs/run.log").value_or("");
  }
  ASSERT_GE(errors.size(), 3u);
  for (size_t i = 0; i + 2 < errors.size(); ++i) EXPECT_EQ(errors[i], "") << i;
  const std::string& part = errors[errors.size() - 2];
  EXPECT_EQ(part.rfind(told + "log written only in part (", 0), 0u) << part;
  EXPECT_NE(part.find(" bytes): No space left on device\r\n"), std::string::npos) << part;
  EXPECT_EQ(errors.back(), told + "log not written: No space left on device\r\n");
  EXPECT_NE(whenFull.back(), '\n');
  // Room again: the cut line is ended, and nothing of it taken back.
  ::unlink(dir.pathOf("logs/filler").c_str());
  ProgramRun after = dir.run({"-q"});
  EXPECT_EQ(after.err, "");
  std::string log = dir.readFile("logs/run.log").value_or("");
  EXPECT_EQ(log.substr(0, whenFull.size()), whenFull);
  EXPECT_EQ(badLines(log), "");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(errors.size()));
}

// A run under a file size limit (ulimit -f) is no process ended by SIGXFSZ
// without a word: an output or a log past the limit fails as a write fails.
TEST(LogRoom, TheFileSizeLimitIsAMessage) {
  constexpr uint64_t kLimit = 16 * 1024;
  struct Case {
    const char* name;
    int areas;
    size_t logBefore;  // bytes of whole lines in the log before the run
    int exitStatus;
    std::string err;     // all of standard error, or its start when `errEnd` is set
    std::string errEnd;  // the end of standard error
    size_t logTaken;     // bytes of the run's lines the log got
  };
  const Case cases[] = {
      {"outputs past the limit", 3000, 0, 1,
       "Kann Ausgabedatei netfile.ctl nicht schreiben!\r\nplovix: netfile.ctl: File too large\r\n",
       "", 0},
      {"a log at the limit", 2, kLimit, 0, "plovix: run.log: log not written: File too large\r\n",
       "", 0},
      {"a log 30 bytes short of the limit", 2, kLimit - 30, 0,
       "plovix: run.log: log written only in part (30 of ", " bytes): File too large\r\n", 30},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg",
                  "fileareactl netfile.ctl\nmeccalist none\nasciilist none\nlogfile run.log\n");
    dir.writeFile("ttick.cfg", plainAreaLines(c.areas));
    dir.writeFile("netfile.ctl", kOldControl);
    std::string before = c.logBefore == 0 ? "" : std::string(c.logBefore - 1, 'x') + "\n";
    dir.writeFile("run.log", before);
    ProgramRun run = dir.run({"-q"}, RunAs{"", -1, kLimit});
    EXPECT_EQ(run.signal, 0) << c.name;
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
    if (c.errEnd.empty()) {
      EXPECT_EQ(run.err, c.err) << c.name;
    } else {
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.name << "\n" << run.err;
      EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.errEnd.size())),
                c.errEnd)
          << c.name << "\n"
          << run.err;
    }
    std::string log = dir.readFile("run.log").value_or("");
    if (c.exitStatus == 1) {
      EXPECT_NE(log.find("plovix.cfg: failed; 3000 areas; netfile.ctl kept"), std::string::npos)
          << log;
      EXPECT_NE(log.find(": netfile.ctl: File too large\n"), std::string::npos) << log;
      EXPECT_EQ(badLines(log), "") << c.name;
      EXPECT_EQ(dir.readFile("netfile.ctl"), std::string(kOldControl)) << c.name;
      continue;
    }
    EXPECT_EQ(log.size(), before.size() + c.logTaken) << c.name;
    EXPECT_EQ(log.substr(0, before.size()), before) << c.name;
    // Without the limit the next run ends the cut line first.
    ASSERT_EQ(dir.run({"-q"}).err, "") << c.name;
    std::string next = dir.readFile("run.log").value_or("");
    EXPECT_EQ(next.substr(0, log.size()), log) << c.name;
    size_t own = log.size() + (c.logTaken > 0 ? 1 : 0);
    if (c.logTaken > 0) {
      EXPECT_EQ(next.substr(log.size(), 1), "\n") << c.name;
    }
    EXPECT_EQ(badLines(next.substr(own)), "") << c.name;
    EXPECT_NE(next.size(), own) << c.name;
  }
}

}  // namespace
}  // namespace plovix
