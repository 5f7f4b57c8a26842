/*
 * Gives the program its system calls on POSIX, holding no state of its own: open files, staged
 * files and logs live in the objects handed out. An output is first described by inspectOutput,
 * and openExisting and openStream then compare a file they open by path with that description,
 * failing if another has taken its place.
 */
#ifndef PLOVIX_OS_POSIX_ENV_H_
#define PLOVIX_OS_POSIX_ENV_H_

#include <memory>
#include <string>
#include <vector>

#include "os/env.h"

namespace plovix {

// The environment of a POSIX system (Linux first: unnamed temporary files,
// swapping renames, mount roots).
class PosixEnv : public Env {
 public:
  // Opens the name as given, links included, even as root; openForReading goes through the root
  // walk instead.
  Status openNamedOnCommandLine(const std::string& name, std::unique_ptr<OpenFile>* file) override;
  Status openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) override;
  Status openWithoutWaiting(const std::string& name, std::unique_ptr<OpenFile>* file) override;
  std::unique_ptr<OpenFile> openControllingTerminal() override;
  bool hasControllingTerminal() override;
  LockResult lockFolders(const std::vector<std::string>& folders, int seconds, bool create,
                         std::unique_ptr<OutputLock>* lock) override;

  Status inspectOutput(const std::string& asNamed, OutputPlace* place) override;
  Status openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) override;
  // A place that holds a descriptor gets a duplicate numbered 3 or above, so closing the result
  // leaves the original open.
  Status openStream(const OutputPlace& place, std::unique_ptr<OpenFile>* file) override;
  // With `remove` false the leftovers are still listed, each with an ok removal status.
  std::vector<Leftover> removeLeftovers(const OutputPlace& place, bool remove) override;
  Status stage(const std::string& folder, const std::string& baseName, StagedUse use,
               std::unique_ptr<StagedFile>* file) override;
  std::string temporaryFolder() override;
  ProcessUser processUser() override;

  Status exchange(const std::string& a, const std::string& b, bool* unsupported) override;
  Status rename(const std::string& from, const std::string& to, bool replace) override;
  Status remove(const std::string& path) override;
  Status setStagedMark(const std::string& path, bool marked) override;
  Status syncFolder(const std::string& folder) override;
  Status copyInto(StagedFile* from, const OutputPlace& to, bool* began) override;
  Status reserve(StagedFile* from, const OutputPlace& to) override;
  void release(StagedFile* from, const OutputPlace& to) override;
  bool freeSpace(const OutputPlace& place, uint64_t* bytes) override;
  bool sameContent(StagedFile* staged, const OutputPlace& place) override;
  void holdSignals() override;

  Status openLog(const std::string& name, std::unique_ptr<LogFile>* log) override;
  // A FIFO is answered ok without being opened.
  Status appendable(const std::string& name) override;
  // The colon goes in before the last two digits: +0530 becomes +05:30.
  std::string localTimeStamp() override;
  int64_t processId() override;
};

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_ENV_H_
