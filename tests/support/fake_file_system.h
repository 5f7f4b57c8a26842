#ifndef PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/open_file.h"

namespace plovix {

constexpr size_t kNever = static_cast<size_t>(-1);

// One file of the fake file system and the faults it shows.
struct FakeFile {
  std::string bytes;    // what the file holds
  std::string pending;  // written by the run, in place only once replaced
  uint64_t inode = 0;
  int64_t modified = 0;  // bumped by every change of `bytes`
  // Set: when the run finishes writing this file, someone else saves these
  // bytes into it, as an editor would while the run goes on.
  std::optional<std::string> savedByOthers;
  size_t failReadsFrom = kNever;  // every read from this offset on fails
  size_t readChunk = 0;           // most bytes one read hands out; 0: no limit
  bool regular = true;            // false: a device or pipe
  bool failWrites = false;
  bool failFinish = false;  // the new content cannot be made durable
  bool failClose = false;
};

// Files held in memory, opened through the run's FileOpener seam; every
// open, replace, discard and close is logged in order.
class FakeFileSystem : public FileOpener {
 public:
  // Files named here exist before the run; writing creates the others.
  std::map<std::string, FakeFile> files;
  // The identity a stat of `file` gives.
  static FileIdentity identityOf(const FakeFile& file);

  // "read NAME", "write NAME", "replace NAME", "discard NAME", "close NAME".
  std::vector<std::string> log;

  std::unique_ptr<OpenFile> openForReading(const std::string& name,
                                           std::string* reason) override;
  std::unique_ptr<OpenFile> openForWriting(const std::string& name,
                                           std::string* reason) override;
  // With a terminal, what the run shows there lands in files[kTerminal].
  bool terminal = false;
  static constexpr const char* kTerminal = "(terminal)";

  std::unique_ptr<OpenFile> openControllingTerminal() override;
  void holdSignals() override { log.push_back("hold signals"); }
  WriteProbe probeWriting(const std::string& name) override;
  bool hasControllingTerminal() override { return terminal; }

 private:
  std::unique_ptr<OpenFile> open(const std::string& name, FakeFile* file);
  uint64_t lastInode_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
