// Runs the whole program over files held in memory, so that reads can fail
// after a good start and writes or closes can fail on demand: failures no
// ordinary file produces when a test wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/open_file.h"
#include "driver/program.h"
#include "support/capture_sink.h"
#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

constexpr size_t kNever = static_cast<size_t>(-1);

// One file of the fake file system and the faults it shows.
struct FakeFile {
  std::string bytes;
  uint64_t inode = 0;
  size_t failReadsFrom = kNever;  // every read from this offset on fails
  bool rewindable = true;
  bool failWrites = false;
  bool failEmpty = false;
  bool failClose = false;
};

class FakeOpenFile : public OpenFile {
 public:
  FakeOpenFile(FakeFile* file, std::string name, Names* log)
      : file_(file), name_(std::move(name)), log_(log) {}

  long read(unsigned char* buffer, size_t capacity) override {
    if (position_ >= file_->failReadsFrom) return -1;
    size_t end = std::min(file_->bytes.size(), file_->failReadsFrom);
    size_t count = std::min(capacity, end - std::min(end, position_));
    std::copy_n(file_->bytes.data() + position_, count, buffer);
    position_ += count;
    return static_cast<long>(count);
  }
  bool rewind() override {
    position_ = 0;
    return file_->rewindable;
  }
  bool write(const char* data, size_t size) override {
    if (file_->failWrites) return false;
    file_->bytes.append(data, size);
    return true;
  }
  bool rewindable() const override { return file_->rewindable; }
  bool empty() override {
    if (file_->failEmpty) return false;
    file_->bytes.clear();
    return true;
  }
  bool close() override {
    log_->push_back("close " + name_);
    return !file_->failClose;
  }
  FileIdentity identity() const override { return FileIdentity{true, 1, file_->inode}; }
  Rendering rendering() const override { return Rendering::kRaw; }

 private:
  FakeFile* file_;
  std::string name_;
  Names* log_;
  size_t position_ = 0;
};

class FakeOpener : public FileOpener {
 public:
  // Files named here exist before the run; writing creates the others.
  std::map<std::string, FakeFile> files;
  // Every open and close, in order.
  Names log;

  std::unique_ptr<OpenFile> openForReading(const std::string& name) override {
    log.push_back("read " + name);
    auto found = files.find(name);
    if (found == files.end()) return nullptr;
    return open(name, &found->second);
  }
  std::unique_ptr<OpenFile> openForWriting(const std::string& name) override {
    log.push_back("write " + name);
    return open(name, &files[name]);
  }
  std::unique_ptr<OpenFile> openControllingTerminal() override { return nullptr; }

 private:
  std::unique_ptr<OpenFile> open(const std::string& name, FakeFile* file) {
    if (file->inode == 0) file->inode = ++lastInode_;
    return std::make_unique<FakeOpenFile>(file, name, &log);
  }
  uint64_t lastInode_ = 0;
};

std::string golden(const std::string& relative) {
  std::optional<std::string> bytes = readFileBytes(testDataPath("e2e/realistic/" + relative));
  if (!bytes) throw std::runtime_error("missing fixture " + relative);
  return *bytes;
}

// The realistic configuration of Demo BBS, read from the e2e fixtures.
FakeOpener realisticFiles() {
  FakeOpener opener;
  opener.files["plovix.cfg"].bytes = golden("plovix.cfg");
  opener.files["ttick.cfg"].bytes = golden("ttick.cfg");
  return opener;
}

// The offset just behind the first occurrence of `text` in `bytes`.
size_t offsetAfter(const std::string& bytes, const std::string& text) {
  size_t at = bytes.find(text);
  if (at == std::string::npos) throw std::runtime_error("fixture lacks " + text);
  return at + text.size();
}

struct Outcome {
  int exitStatus;
  std::string console;
};

Outcome runWith(FakeOpener* opener, Names arguments = {}) {
  arguments.insert(arguments.begin(), "plovix");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  CaptureSink sink;
  OutputLine console(&sink);
  int status = runProgramWith(static_cast<int>(argv.size()), argv.data(), opener, &console);
  return {status, sink.bytes()};
}

const Names kRealisticNames = {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"};

TEST(ProgramFailure, OpensInOrderAndClosesInReverse) {
  FakeOpener opener = realisticFiles();
  Outcome outcome = runWith(&opener);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames));
  EXPECT_EQ(opener.log,
            (Names{"read plovix.cfg", "read ttick.cfg", "write netfile.ctl", "write filearea.mec",
                   "write arealist.txt", "close arealist.txt", "close filearea.mec",
                   "close netfile.ctl", "close ttick.cfg", "close plovix.cfg"}));
  for (const char* output : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
    EXPECT_EQ(opener.files[output].bytes, golden(std::string("expected/") + output)) << output;
  }
}

// Settings and input that do not serve as such from the start, and settings
// that cannot be read whole, get the open error, and no output is asked for.
TEST(ProgramFailure, UnreadableOrUnrewindableFilesCountAsNotOpened) {
  struct Case {
    const char* name;
    void (*spoil)(FakeOpener*);
    std::string message;
    Names opens;
  };
  const Case cases[] = {
      {"settings file that cannot be rewound",
       [](FakeOpener* o) { o->files["plovix.cfg"].rewindable = false; },
       "Cannot open config file plovix.cfg",
       {"read plovix.cfg"}},
      {"settings file whose first read fails",
       [](FakeOpener* o) { o->files["plovix.cfg"].failReadsFrom = 0; },
       "Cannot open config file plovix.cfg",
       {"read plovix.cfg"}},
      // The file names come before the fault, but the settings after it
      // would be lost.
      {"settings file whose later read fails",
       [](FakeOpener* o) {
         FakeFile& settings = o->files["plovix.cfg"];
         settings.failReadsFrom = offsetAfter(settings.bytes, "asciilist    arealist.txt\r\n");
       },
       "Cannot open config file plovix.cfg",
       {"read plovix.cfg"}},
      {"input whose first read fails",
       [](FakeOpener* o) { o->files["ttick.cfg"].failReadsFrom = 0; },
       "Kann Eingabedatei ttick.cfg nicht oeffnen!",
       {"read plovix.cfg", "read ttick.cfg"}},
  };
  for (const Case& c : cases) {
    FakeOpener opener = realisticFiles();
    c.spoil(&opener);
    Outcome outcome = runWith(&opener);
    EXPECT_EQ(outcome.exitStatus, 1) << c.name;
    EXPECT_EQ(outcome.console, expectedBanner() + c.message + "\r\n") << c.name;
    EXPECT_EQ(opener.log, c.opens) << c.name;
  }
}

const Names kCloses = {"close arealist.txt", "close filearea.mec", "close netfile.ctl",
                       "close ttick.cfg", "close plovix.cfg"};

// A failed write or close does not stop the run: every file is still closed,
// the outputs without a fault come out whole, and one line per failed output
// follows the status block.
TEST(ProgramFailure, OutputsThatFailAreReportedAfterTheRun) {
  struct Case {
    const char* name;
    void (*spoil)(FakeOpener*);
    const char* failed;  // the output that is reported
  };
  const Case cases[] = {
      {"control file write fails", [](FakeOpener* o) { o->files["netfile.ctl"].failWrites = true; },
       "netfile.ctl"},
      {"MECCA list write fails", [](FakeOpener* o) { o->files["filearea.mec"].failWrites = true; },
       "filearea.mec"},
      {"ASCII list write fails", [](FakeOpener* o) { o->files["arealist.txt"].failWrites = true; },
       "arealist.txt"},
      {"control file close fails", [](FakeOpener* o) { o->files["netfile.ctl"].failClose = true; },
       "netfile.ctl"},
      {"ASCII list close fails", [](FakeOpener* o) { o->files["arealist.txt"].failClose = true; },
       "arealist.txt"},
      // Old bytes left in front of the new list would be just as wrong.
      {"MECCA list cannot be emptied",
       [](FakeOpener* o) {
         o->files["filearea.mec"].bytes = "[save]old list[load]\r\n";
         o->files["filearea.mec"].failEmpty = true;
       },
       "filearea.mec"},
  };
  for (const Case& c : cases) {
    FakeOpener opener = realisticFiles();
    c.spoil(&opener);
    Outcome outcome = runWith(&opener);
    EXPECT_EQ(outcome.exitStatus, 1) << c.name;
    EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                   "Kann Ausgabedatei " + c.failed + " nicht schreiben!\r\n")
        << c.name;
    ASSERT_GE(opener.log.size(), kCloses.size()) << c.name;
    EXPECT_EQ(Names(opener.log.end() - kCloses.size(), opener.log.end()), kCloses) << c.name;
    for (const char* output : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
      if (std::string(output) == c.failed) continue;
      EXPECT_EQ(opener.files[output].bytes, golden(std::string("expected/") + output))
          << c.name << ": " << output;
    }
  }
}

// The list with only its first `rows` rows: header, those rows, footer.
std::string firstRows(const std::string& list, size_t rows) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find("\r\n", start) + 2;
    lines.push_back(list.substr(start, end - start));
    start = end;
  }
  std::string kept;
  for (size_t i = 0; i < 5 + rows; ++i) kept += lines[i];
  for (size_t i = lines.size() - 3; i < lines.size(); ++i) kept += lines[i];
  return kept;
}

TEST(ProgramFailure, InputThatFailsLaterEndsTheLoopAndIsReported) {
  FakeOpener opener = realisticFiles();
  FakeFile& input = opener.files["ttick.cfg"];
  input.failReadsFrom = offsetAfter(input.bytes, "[PM and VIO]\r\n");
  Outcome outcome = runWith(&opener);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                 "Kann Eingabedatei ttick.cfg nicht lesen!\r\n");
  // The two areas read before the failure, then the footers as at the end.
  const std::string control = golden("expected/netfile.ctl");
  EXPECT_EQ(opener.files["netfile.ctl"].bytes, control.substr(0, control.find("FileArea 0\r\n")));
  EXPECT_EQ(opener.files["arealist.txt"].bytes, firstRows(golden("expected/arealist.txt"), 2));
  EXPECT_EQ(opener.files["filearea.mec"].bytes, firstRows(golden("expected/filearea.mec"), 2));
  EXPECT_EQ(Names(opener.log.end() - kCloses.size(), opener.log.end()), kCloses);
}

TEST(ProgramFailure, SeveralFailuresAreToldInTheOrderTheFilesWereOpened) {
  FakeOpener opener = realisticFiles();
  FakeFile& input = opener.files["ttick.cfg"];
  input.failReadsFrom = offsetAfter(input.bytes, "[PM and VIO]\r\n");
  opener.files["netfile.ctl"].failClose = true;
  opener.files["filearea.mec"].failWrites = true;
  opener.files["arealist.txt"].failWrites = true;
  Outcome outcome = runWith(&opener);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                 withLineEnds({"Kann Eingabedatei ttick.cfg nicht lesen!",
                                               "Kann Ausgabedatei netfile.ctl nicht schreiben!",
                                               "Kann Ausgabedatei filearea.mec nicht schreiben!",
                                               "Kann Ausgabedatei arealist.txt nicht schreiben!"}));
}

}  // namespace
}  // namespace plovix
