#ifndef PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "os/env.h"

namespace plovix {

constexpr size_t kNever = static_cast<size_t>(-1);

// One file of the fake file system and the faults it shows.
struct FakeFile {
  std::string bytes;  // what the file holds
  uint64_t inode = 0;
  int64_t modified = 0;  // bumped by every change of `bytes`
  // Set: when the run flushes its new content for this file, someone else
  // saves these bytes into it, as an editor would while the run goes on.
  std::optional<std::string> savedByOthers;
  bool savedKeepsTime = false;    // that save leaves the time of the last change as it was
  bool marked = false;            // carries the mark of a staged file
  size_t failReadsFrom = kNever;  // every read from this offset on fails
  size_t readChunk = 0;           // most bytes one read hands out; 0: no limit
  bool regular = true;            // false: a device or pipe
  bool failWrites = false;        // writes of its new content fail
  bool failFinish = false;        // its new content cannot be made durable
  bool failClose = false;         // closing the file the run opened fails
  // What the commit decides by.
  uint64_t links = 1;
  uint32_t owner = 1000;
  bool mountRoot = false;
};

// Files held in memory, reached through the run's environment: the system
// and nothing more, so the run's own commit rules are what a test sees.
// Every open, staging, replacement and close is logged in order.
class FakeFileSystem : public Env {
 public:
  // Files named here exist before the run; the names are their paths.
  std::map<std::string, FakeFile> files;
  // The identity a stat of `file` gives.
  static FileIdentity identityOf(const FakeFile& file);

  // "read NAME", "write NAME" (an output opened), "stage NAME", "hold
  // signals", "replace NAME", "copy NAME", "put back NAME", "sync folder
  // FOLDER", "discard NAME", "close NAME".
  std::vector<std::string> log;

  // Steps that fail, as "STEP NAME": stage, stage elsewhere, attributes,
  // name, mark, exchange, rename, copy (before the old content is
  // touched), copy midway (after), remove (NAME an output, or a leftover's
  // path), "sync folder .".
  std::set<std::string> failing;
  // The file system cannot swap two files.
  bool noExchange = false;
  // The folder of the outputs takes no new files.
  bool folderReadOnly = false;
  // The bytes the outputs' file system has free.
  uint64_t space = uint64_t(1) << 40;
  // Temporary files stopped runs left, by output name.
  std::map<std::string, std::vector<std::string>> leftovers;
  // What taking the output folders' lock gives.
  LockOutcome lock = LockOutcome::kHeld;
  // With a lock held: what stillHeld() says, once the commit comes.
  Status lockLost;
  // With a terminal, what the run shows there lands in files[kTerminal].
  bool terminal = false;
  static constexpr const char* kTerminal = "(terminal)";

  Status openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) override;
  std::unique_ptr<OpenFile> openControllingTerminal() override;
  bool hasControllingTerminal() override { return terminal; }
  LockResult lockFolders(const std::vector<std::string>& folders, int seconds, bool create,
                         std::unique_ptr<OutputLock>* held) override;

  Status inspectOutput(const std::string& name, OutputPlace* place) override;
  Status openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) override;
  Status openStream(const OutputPlace& place, std::unique_ptr<OpenFile>* file) override;
  // Gives the paths in `leftovers` of the place's output name; when
  // `remove`, removed unless "remove PATH" fails.
  std::vector<Leftover> removeLeftovers(const OutputPlace& place, bool remove) override;
  Status stage(const std::string& folder, const std::string& baseName, StagedUse use,
               std::unique_ptr<StagedFile>* file) override;
  std::string temporaryFolder() override { return "/tmp"; }
  ProcessUser processUser() override;

  Status exchange(const std::string& a, const std::string& b, bool* unsupported) override;
  Status rename(const std::string& from, const std::string& to, bool replace) override;
  Status remove(const std::string& path) override;
  Status setStagedMark(const std::string& path, bool marked) override;
  Status syncFolder(const std::string& folder) override;
  Status copyInto(StagedFile* from, const OutputPlace& to, bool* began) override;
  // Fails as "reserve NAME" in `failing`; logged as "reserve NAME".
  Status reserve(StagedFile* from, const OutputPlace& to) override;
  void release(StagedFile*, const OutputPlace& to) override { log.push_back("release " + to.path); }
  bool freeSpace(const OutputPlace&, uint64_t* bytes) override {
    *bytes = space;
    return true;
  }
  bool sameContent(StagedFile* staged, const OutputPlace& place) override;
  void holdSignals() override { log.push_back("hold signals"); }
  // A log that appends to files[name], made when missing; "open log NAME"
  // and "append NAME" are logged, "append NAME" in `failing` fails.
  Status openLog(const std::string& name, std::unique_ptr<LogFile>* log) override;
  Status appendable(const std::string& name) override {
    return fails("append", name) ? Status::failure("Permission denied") : Status();
  }
  std::string localTimeStamp() override { return "2026-12-17T03:00:01+01:00"; }
  int64_t processId() override { return 4242; }

  // Whether the step `step` of `name` is set to fail.
  bool fails(const std::string& step, const std::string& name) const;
  // The output name a temporary path stands for.
  std::string outputOf(const std::string& path) const;
  // A new inode number.
  uint64_t nextInode() { return ++lastInode_; }

 private:
  std::unique_ptr<OpenFile> open(const std::string& name, FakeFile* file);
  uint64_t lastInode_ = 0;
  std::set<std::string> swapped_;  // outputs whose old file was swapped away
};

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
