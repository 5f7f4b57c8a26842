#ifndef PLOVIX_OS_ENV_H_
#define PLOVIX_OS_ENV_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_identity.h"
#include "text/byte_source.h"
#include "text/output_line.h"
#include "text/status.h"

namespace plovix {

// A file the run reads, or a stream (terminal, device, FIFO, a descriptor
// of the process) it writes line by line as the run goes.
class OpenFile : public ByteSource, public ByteSink {
 public:
  bool rewind() override { return false; }
  // Closes the file; a failure the close reported.
  virtual Status close() = 0;
  // The file's identity.
  virtual FileIdentity identity() const = 0;
  // How a line is best shown on this file: terminals get glyphs.
  virtual Rendering rendering() const = 0;
  // The first read or write that failed on this file; ok while none did.
  virtual Status failure() const = 0;
};

// What stands at the name of an output, found without opening or creating
// anything: what the run may do with it and what the commit decides by.
struct OutputPlace {
  enum class Kind { kMissing, kRegular, kStream };
  Kind kind = Kind::kMissing;
  std::string path;     // the file, links followed; for a missing one, where it would be made
  std::string folder;   // the folder of `path`
  int descriptor = -1;  // the name is this descriptor of the process (/dev/stdout)
  bool fifo = false;
  FileIdentity identity;  // of the file there now
  // Of an existing regular file:
  uint32_t mode = 0;  // permission bits
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t links = 1;
  bool mountRoot = false;               // something is mounted on the file itself
  std::vector<std::string> attributes;  // extended attributes a new file can be given (ACL, user's)
  bool otherAttributes = false;         // it has extended attributes a new file cannot be given
  // Of its folder:
  Status folderWrite;  // whether the process may make and remove names there
  bool folderSticky = false;
  uint32_t folderOwner = 0;
  uint64_t folderDevice = 0;
  // A new file can still be made there: its file system has an inode left
  // (or does not count them).
  Status folderRoom;
};

// The user the process runs as.
struct ProcessUser {
  uint32_t uid = 0;
  bool privileged = false;       // may give a file any owner and rename in any folder
  std::vector<uint32_t> groups;  // the process's groups, the effective one first
};

// The new content of one output, kept out of the output's way until the
// commit: an unnamed file where the system offers one, else a named one the
// run holds locked.
class StagedFile : public ByteSink {
 public:
  // The first write that failed; ok while none did.
  virtual Status failure() const = 0;
  // How many bytes it holds.
  virtual uint64_t size() const = 0;
  // The folder it lives in.
  virtual const std::string& folder() const = 0;
  // Hands the last bytes on to the file.
  virtual Status flush() = 0;
  // Gives it the permissions, owner, ACL and user attributes of the file at
  // `old`, or for a new output the permissions a new file gets.
  virtual Status giveAttributesOf(const OutputPlace& old) = 0;
  // Makes its content durable.
  virtual Status sync() = 0;
  // Gives it a name beside the output it replaces and tells it in `path`;
  // it keeps the mark that lets a later run remove it once no run holds it,
  // and stays locked until it is closed.
  virtual Status giveName(std::string* path) = 0;
  // Closes it; an unnamed one is gone with that.
  virtual Status close() = 0;
};

// What becomes of a staged file's content.
enum class StagedUse {
  kDurable,    // synced and put in place: the disk may take it as it comes
  kTransient,  // dropped at the end (--check), or copied from first: none of it needs the disk
};

// How taking the lock of a run's output folders went.
enum class LockOutcome {
  kHeld,        // the run holds it until it ends
  kBusy,        // another run held it for the whole wait
  kUnlockable,  // a folder takes no lock file (read-only, another user's file there)
};

// The lock file every run keeps in each folder it writes an output in:
// runs that write the same outputs take turns, whatever settings file they
// read. It is Plovix's own (this user's, readable by no one else, so that
// nobody who may only read the outputs can take or hold it), and no run
// ever removes it.
constexpr std::string_view kLockFileName = ".plovix.lock";

// The lock files a run holds, until it goes.
class OutputLock {
 public:
  virtual ~OutputLock() = default;
  // Whether every lock file still stands at its name: one removed or
  // replaced during the run would let another run in beside this one.
  virtual Status stillHeld() const = 0;
};

// What taking the lock of the output folders gave.
struct LockResult {
  LockOutcome outcome = LockOutcome::kHeld;
  std::string folder;  // kBusy: the folder another run held; kUnlockable: the first without a lock
  Status reason;       // kUnlockable: why that folder takes none
};

// A temporary file a stopped run left beside an output.
struct Leftover {
  std::string path;
  Status removal;  // why it cannot be removed; ok when it was (a dry run: when it would be)
};

// The log a run appends its lines to, held open from early in the run on,
// so that a run stopped by a signal can still be told there.
class LogFile {
 public:
  virtual ~LogFile() = default;
  // The file's identity, to tell it apart from the run's other files.
  virtual FileIdentity identity() const = 0;
  // Appends `lines` with one write, after a line end where the file's last
  // byte is none (a line a full disk cut short ends there, nothing is
  // glued to it); `written` tells how many bytes of `lines` the file took,
  // all of them when it succeeds. No byte already there is ever cut back.
  virtual Status append(std::string_view lines, size_t* written) = 0;
  // From now until append() or the log's end, a signal that ends the
  // process appends `before`, the signal's name ("SIGTERM") and `after` to
  // the log with one write; the lines are made now, so that the signal's
  // handler only writes.
  virtual void appendOnEndingSignal(std::string_view before, std::string_view after) = 0;
  // Closes the log; a failure the close reported.
  virtual Status close() = 0;
};

// Everything the program asks the operating system: the real one, or a
// test's fake.
class Env {
 public:
  virtual ~Env() = default;

  // Opens `name`, a file the settings or the files they read name, for
  // reading; a run as root reaches it only through places no other user
  // controls, and refuses it otherwise.
  virtual Status openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) = 0;
  // Opens `name`, named by whoever started the run (the settings file), for
  // reading as the process may.
  virtual Status openNamedOnCommandLine(const std::string& name, std::unique_ptr<OpenFile>* file) {
    return openForReading(name, file);
  }
  // Opens `name` for reading without ever waiting on it: a regular file, or
  // a character device that reads as empty at once (/dev/null); anything
  // else (a folder, a FIFO, a socket, another device) fails at once.
  virtual Status openWithoutWaiting(const std::string& name, std::unique_ptr<OpenFile>* file) {
    return openForReading(name, file);
  }
  // Opens the process's controlling terminal; null when it has none.
  virtual std::unique_ptr<OpenFile> openControllingTerminal() = 0;
  // Whether the process has a controlling terminal, found without opening
  // it for writing.
  virtual bool hasControllingTerminal() = 0;
  // Takes the lock file kLockFileName of each of `folders`, in one order
  // for every run so that no two wait for each other, waiting at most
  // `seconds` in all; a missing one is made only when `create`. A folder
  // that takes no lock file is passed over, and told, when the others are
  // held. The lock goes with `lock`.
  virtual LockResult lockFolders(const std::vector<std::string>& folders, int seconds, bool create,
                                 std::unique_ptr<OutputLock>* lock) = 0;

  // What stands at the output name `name`: links are followed (by a run as
  // root only through places no other user controls), a name of a
  // descriptor of the process is told as that descriptor. Fails for names
  // no run could write (a folder, a socket, a link that cannot be resolved).
  virtual Status inspectOutput(const std::string& name, OutputPlace* place) = 0;
  // Opens the existing regular file at `place` for writing, without
  // creating or emptying it.
  virtual Status openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) = 0;
  // Opens the stream at `place` for writing: a descriptor of the process is
  // duplicated; a FIFO no process reads fails at once.
  virtual Status openStream(const OutputPlace& place, std::unique_ptr<OpenFile>* file) = 0;
  // The temporary files an earlier, stopped run left beside the output at
  // `place`: of Plovix's name form and mark, held by no run, and this
  // user's (a run as root: any user's in a folder only root may write);
  // removed when `remove`. Every other file stays untouched.
  virtual std::vector<Leftover> removeLeftovers(const OutputPlace& place, bool remove) = 0;
  // Makes a file in `folder` for the new content of the output named
  // `baseName` there, for `use`.
  virtual Status stage(const std::string& folder, const std::string& baseName, StagedUse use,
                       std::unique_ptr<StagedFile>* file) = 0;
  // The system's folder for temporary files.
  virtual std::string temporaryFolder() = 0;
  // The user the process runs as.
  virtual ProcessUser processUser() = 0;

  // Swaps the files at `a` and `b`, both of which exist; `unsupported` is
  // set when the file system cannot swap.
  virtual Status exchange(const std::string& a, const std::string& b, bool* unsupported) = 0;
  // Moves `from` to `to`; `replace` allows an existing file at `to` to go.
  virtual Status rename(const std::string& from, const std::string& to, bool replace) = 0;
  // Removes the name `path`.
  virtual Status remove(const std::string& path) = 0;
  // Puts the mark of a staged file on the file at `path`, or takes it off
  // (`marked` false): a file of the temporary name form that carries it is
  // Plovix's own, which a later run may remove. Where the file system keeps
  // no attributes the name alone tells, and nothing is done.
  virtual Status setStagedMark(const std::string& path, bool marked) = 0;
  // Makes the names made in or removed from `folder` so far durable.
  virtual Status syncFolder(const std::string& folder) = 0;
  // Writes the content of `from` into the file at `to` (created when
  // missing), keeping its inode, links, owner and attributes: room reserved
  // first, then the bytes, then durable. `began` tells whether the old
  // content was touched.
  virtual Status copyInto(StagedFile* from, const OutputPlace& to, bool* began) = 0;
  // Reserves in the existing file at `to` the room the content of `from`
  // needs, before any byte of it is written; a file system that cannot
  // reserve is no failure.
  virtual Status reserve(StagedFile* from, const OutputPlace& to) = 0;
  // Gives back what reserve() took beyond the end of the file at `to`.
  virtual void release(StagedFile* from, const OutputPlace& to) = 0;
  // The bytes the file system of `place` still gives this process; false
  // when it cannot tell.
  virtual bool freeSpace(const OutputPlace& place, uint64_t* bytes) = 0;
  // Whether the regular file at `place`, still as it was inspected, holds
  // exactly the bytes of `staged` (flushed): then it need not be replaced.
  virtual bool sameContent(StagedFile* staged, const OutputPlace& place) = 0;
  // Holds back the signals that would end the process until it ends, so
  // that no commit stops half way.
  virtual void holdSignals() = 0;

  // Opens the log `name` to append to, created when missing and never
  // emptied; a run as root reaches it only through places no other user
  // controls. A FIFO no process reads fails at once.
  virtual Status openLog(const std::string& name, std::unique_ptr<LogFile>* log) = 0;
  // Whether a run could append to the log `name` (made when missing), found
  // without writing to it or making it.
  virtual Status appendable(const std::string& name) = 0;
  // The local time now, "2026-12-17T03:00:01+01:00".
  virtual std::string localTimeStamp() = 0;
  // The process's id.
  virtual int64_t processId() = 0;
};

}  // namespace plovix

#endif  // PLOVIX_OS_ENV_H_
