/*
 * Keeps a whole file system in one map from path to FakeFile and plays an output's life on it. New
 * content stays inside the staged file until giveName() puts it into the map under a temporary
 * path, where exchange() or rename() can pick it up; copyInto() takes it from the staged file
 * directly. Faults come from flags on a FakeFile or from "STEP NAME" entries in `failing`. Handles
 * point back into the FakeFileSystem, so it must outlive them.
 */
#include "support/fake_file_system.h"

#include <algorithm>
#include <utility>

namespace plovix {

namespace {

// Points straight at a map entry. A std::map keeps its entries in place when others come or go, so
// the handle stays valid until that very entry is erased.
class FakeOpenFile : public OpenFile {
 public:
  FakeOpenFile(FakeFile* file, std::string name, std::vector<std::string>* log)
      : file_(file), name_(std::move(name)), log_(log) {}

  // Hands out bytes up to failReadsFrom and fails only once the position has reached it. With 10
  // bytes, failReadsFrom 4, readChunk 3 and a large buffer, the reads give 3 bytes, then 1, then
  // the error.
  Status read(unsigned char* buffer, size_t capacity, size_t* count) override {
    *count = 0;
    if (position_ >= file_->failReadsFrom) {
      fail("Input/output error");
      return failure_;
    }
    // The position is limited to `end` before subtracting, as the unsigned difference would wrap
    // if the file had shrunk since the last read.
    size_t end = std::min(file_->bytes.size(), file_->failReadsFrom);
    *count = std::min(capacity, end - std::min(end, position_));
    if (file_->readChunk > 0) *count = std::min(*count, file_->readChunk);
    std::copy_n(file_->bytes.data() + position_, *count, buffer);
    position_ += *count;
    return Status();
  }
  bool rewind() override {
    position_ = 0;
    return true;
  }
  // Streams get every line at once.
  Status write(const char* data, size_t size) override {
    if (file_->failWrites) {
      fail("No space left on device");
      return failure_;
    }
    file_->bytes.append(data, size);
    return Status();
  }
  Status close() override {
    // Logged even when the close fails. The reason is returned directly, because failure_ may
    // already hold an earlier one.
    log_->push_back("close " + name_);
    if (file_->failClose) {
      fail("Input/output error");
      return Status::failure("Input/output error");
    }
    return Status();
  }
  FileIdentity identity() const override { return FakeFileSystem::identityOf(*file_); }
  Rendering rendering() const override { return Rendering::kRaw; }
  Status failure() const override { return failure_; }

 private:
  bool fail(const char* reason) {
    // Keeps the first reason only, whatever fails later.
    if (failure_.ok()) failure_ = Status::failure(reason);
    return false;
  }

  FakeFile* file_;
  std::string name_;
  std::vector<std::string>* log_;
  size_t position_ = 0;
  Status failure_;
};

// The new content of one output, in memory until the commit.
class FakeStagedFile : public StagedFile {
 public:
  FakeStagedFile(FakeFileSystem* fs, std::string name, std::string folder)
      : fs_(fs), name_(std::move(name)), folder_(std::move(folder)) {}
  ~FakeStagedFile() override {
    // Still under its temporary name: the commit did not take it.
    auto found = path_.empty() ? fs_->files.end() : fs_->files.find(path_);
    // The inode tells whose file lies under the temporary path. After an exchange it is the old
    // output, which must not be erased here.
    if (found != fs_->files.end() && found->second.inode == inode_) fs_->files.erase(found);
    if (path_.empty() || found != fs_->files.end()) fs_->log.push_back("discard " + name_);
  }

  Status write(const char* data, size_t size) override {
    if (output().failWrites) {
      if (failure_.ok()) failure_ = Status::failure("No space left on device");
      return failure_;
    }
    bytes_.append(data, size);
    return Status();
  }
  Status failure() const override { return failure_; }
  uint64_t size() const override { return bytes_.size(); }
  const std::string& folder() const override { return folder_; }
  Status flush() override {
    FakeFile& file = output();
    // Plays the foreign save once. With savedKeepsTime and a save of equal length, identityOf()
    // answers as before, and only the bytes show the change.
    if (file.savedByOthers) {
      file.bytes = *file.savedByOthers;
      file.savedByOthers.reset();
      if (!file.savedKeepsTime) ++file.modified;
    }
    return failure_;
  }
  Status giveAttributesOf(const OutputPlace&) override {
    return step("attributes", "Operation not permitted");
  }
  Status sync() override {
    if (output().failFinish) return Status::failure("No space left on device");
    return step("sync", "Input/output error");
  }
  Status giveName(std::string* path) override {
    Status named = step("name", "No space left on device");
    if (!named.ok()) return named;
    // Folder "." and name "a.ctl" give "./.a.ctl.tmp". outputOf() undoes this form, so the two
    // must change together.
    path_ = folder_ + "/." + name_ + ".tmp";
    FakeFile& file = fs_->files[path_];
    // The bytes are copied now, so a later write() would not reach the named file. The inode is
    // also kept here for the destructor's test.
    file.bytes = bytes_;
    file.inode = inode_ = fs_->nextInode();
    file.marked = true;
    *path = path_;
    return Status();
  }
  Status close() override { return step("close", "Input/output error"); }

  const std::string& bytes() const { return bytes_; }

 private:
  // The output's file as it is now; its faults, for a missing one none.
  FakeFile& output() {
    auto found = fs_->files.find(name_);
    return found != fs_->files.end() ? found->second : none_;
  }

  Status step(const char* name, const char* reason) {
    return fs_->fails(name, name_) ? Status::failure(reason) : Status();
  }

  FakeFileSystem* fs_;
  std::string name_;
  std::string folder_;
  std::string path_;
  uint64_t inode_ = 0;
  std::string bytes_;
  Status failure_;
  FakeFile none_;
};

}  // namespace

bool FakeFileSystem::fails(const std::string& step, const std::string& name) const {
  // A fault stays set after it struck, so repeating the step fails again.
  return failing.count(step + " " + name) != 0;
}

std::string FakeFileSystem::outputOf(const std::string& path) const {
  // "./.NAME.tmp" stands for NAME.
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // ".a.ctl.tmp" has 10 characters, and substr(1, 5) leaves "a.ctl". Requiring more than 5 leaves
  // at least one for the name. Other paths come back whole, folder included.
  if (base.size() > 5 && base[0] == '.' && base.compare(base.size() - 4, 4, ".tmp") == 0) {
    return base.substr(1, base.size() - 5);
  }
  return path;
}

namespace {

// A lock that says what the test set, once the commit asks.
class FakeOutputLock : public OutputLock {
 public:
  // Keeps the address and not the value, so a test can still change lockLost after the lock was
  // handed out.
  explicit FakeOutputLock(const Status* lost) : lost_(lost) {}
  Status stillHeld() const override { return *lost_; }

 private:
  const Status* lost_;
};

}  // namespace

LockResult FakeFileSystem::lockFolders(const std::vector<std::string>& folders, int, bool,
                                       std::unique_ptr<OutputLock>* held) {
  LockResult result;
  result.outcome = lock;
  if (!folders.empty()) result.folder = folders.front();
  if (lock == LockOutcome::kUnlockable) result.reason = Status::failure("Permission denied");
  // Only kBusy leaves `held` untouched; kUnlockable hands out a lock next to its reason.
  if (lock != LockOutcome::kBusy) *held = std::make_unique<FakeOutputLock>(&lockLost);
  return result;
}

Status FakeFileSystem::openForReading(const std::string& name, std::unique_ptr<OpenFile>* file) {
  log.push_back("read " + name);
  auto found = files.find(name);
  if (found == files.end()) return Status::failure("No such file or directory");
  *file = open(name, &found->second);
  return Status();
}

std::unique_ptr<OpenFile> FakeFileSystem::openControllingTerminal() {
  if (!terminal) return nullptr;
  log.push_back("terminal");
  return open(kTerminal, &files[kTerminal]);
}

Status FakeFileSystem::inspectOutput(const std::string& name, OutputPlace* place) {
  *place = OutputPlace();
  place->path = name;
  place->folder = ".";
  // Set before the lookup, so that a missing output, which is no error here, reports the read-only
  // folder too.
  if (folderReadOnly) place->folderWrite = Status::failure("Permission denied");
  auto found = files.find(name);
  if (found == files.end()) return Status();
  FakeFile& file = found->second;
  // Entries made by a test start with inode 0. Numbering them on first contact keeps their
  // identities distinct and stable between calls.
  if (file.inode == 0) file.inode = nextInode();
  place->identity = identityOf(file);
  place->kind = file.regular ? OutputPlace::Kind::kRegular : OutputPlace::Kind::kStream;
  place->owner = file.owner;
  place->group = 1000;
  place->mode = 0644;
  place->links = file.links;
  place->mountRoot = file.mountRoot;
  place->folderOwner = 1000;
  return Status();
}

Status FakeFileSystem::openExisting(const OutputPlace& place, std::unique_ptr<OpenFile>* file) {
  // The lookup below creates a missing entry and empties nothing: writes through the handle append
  // to the bytes already there.
  log.push_back("write " + place.path);
  *file = open(place.path, &files[place.path]);
  return Status();
}

Status FakeFileSystem::openStream(const OutputPlace& place, std::unique_ptr<OpenFile>* file) {
  log.push_back("write " + place.path);
  *file = open(place.path, &files[place.path]);
  return Status();
}

Status FakeFileSystem::stage(const std::string& folder, const std::string& baseName,
                             StagedUse /*use*/, std::unique_ptr<StagedFile>* file) {
  // inspectOutput() gives "." as the outputs' folder, so another folder counts as elsewhere.
  // Staging "a.ctl" in "/tmp" is checked and logged as "stage elsewhere a.ctl".
  bool elsewhere = folder != ".";
  if (fails(elsewhere ? "stage elsewhere" : "stage", baseName)) {
    return Status::failure(elsewhere ? "No space left on device" : "Too many open files");
  }
  log.push_back(elsewhere ? "stage elsewhere " + baseName : "stage " + baseName);
  *file = std::make_unique<FakeStagedFile>(this, baseName, folder);
  return Status();
}

ProcessUser FakeFileSystem::processUser() {
  ProcessUser user;
  // Equals the default owner of a FakeFile and the folder owner from inspectOutput(), so by
  // default the run works on its own files.
  user.uid = 1000;
  user.groups = {1000};
  return user;
}

Status FakeFileSystem::exchange(const std::string& a, const std::string& b, bool* unsupported) {
  *unsupported = noExchange;
  if (noExchange) return Status::failure("Invalid argument");
  std::string name = outputOf(a);
  if (fails("exchange", name)) return Status::failure("Device or resource busy");
  // Whole entries are swapped, so inode, mark and fault flags travel with the bytes. `a` must be
  // the temporary path, as the name for faults and log comes from it.
  std::swap(files[a], files[b]);
  // The first swap on an output enters it in swapped_ and logs "replace"; the next one takes it
  // out and logs "put back".
  bool back = swapped_.erase(b) != 0;
  if (!back) swapped_.insert(b);
  log.push_back((back ? "put back " : "replace ") + name);
  return Status();
}

Status FakeFileSystem::rename(const std::string& from, const std::string& to, bool) {
  std::string name = outputOf(from);
  if (fails("rename", name)) return Status::failure("Operation not permitted");
  // The whole entry moves, inode included, and overwrites what `to` held. With the old path gone,
  // the staged file's destructor finds nothing to discard.
  files[to] = files[from];
  files.erase(from);
  log.push_back("replace " + name);
  return Status();
}

Status FakeFileSystem::remove(const std::string& path) {
  // A temporary file is matched under its output's name. Removing a path that does not exist
  // succeeds.
  if (fails("remove", outputOf(path))) return Status::failure("Operation not permitted");
  // An output itself goes only when a new one is taken back.
  if (outputOf(path) == path) log.push_back("put back " + path);
  files.erase(path);
  return Status();
}

Status FakeFileSystem::setStagedMark(const std::string& path, bool marked) {
  if (fails("mark", outputOf(path))) return Status::failure("No space left on device");
  auto found = files.find(path);
  if (found != files.end()) found->second.marked = marked;
  return Status();
}

Status FakeFileSystem::syncFolder(const std::string& folder) {
  if (fails("sync folder", folder)) return Status::failure("Input/output error");
  log.push_back("sync folder " + folder);
  return Status();
}

std::vector<Leftover> FakeFileSystem::removeLeftovers(const OutputPlace& place, bool remove) {
  std::vector<Leftover> found;
  std::vector<std::string> kept;
  for (const std::string& path : leftovers[place.path]) {
    Leftover leftover{path, Status()};
    // The fault is looked up by the full path here, not by the output name as in remove().
    if (remove && fails("remove", path)) {
      leftover.removal = Status::failure("Operation not permitted");
    }
    // A path stays listed when only a listing was asked for or its removal failed, so a later call
    // gives it again.
    if (!remove || !leftover.removal.ok()) kept.push_back(path);
    found.push_back(std::move(leftover));
  }
  // Assigned only after the loop, which walks this same vector.
  leftovers[place.path] = std::move(kept);
  return found;
}

Status FakeFileSystem::copyInto(StagedFile* from, const OutputPlace& to, bool* began) {
  *began = false;
  if (fails("copy", to.path)) return Status::failure("No space left on device");
  FakeFile& file = files[to.path];
  if (file.inode == 0) file.inode = nextInode();
  const std::string& bytes = static_cast<FakeStagedFile*>(from)->bytes();
  *began = to.kind == OutputPlace::Kind::kRegular;
  // Leaves a half-overwritten file: "0123456789" copied over "abcdefgh" gives "01234fgh". The
  // min() keeps substr() from throwing when the old content is shorter than half the new.
  if (fails("copy midway", to.path)) {
    file.bytes = bytes.substr(0, bytes.size() / 2) +
                 file.bytes.substr(std::min(file.bytes.size(), bytes.size() / 2));
    ++file.modified;
    // Takes back the entry made above. `file` dangles from here on and must not be used.
    if (to.kind == OutputPlace::Kind::kMissing) files.erase(to.path);
    return Status::failure("Input/output error");
  }
  file.bytes = bytes;
  ++file.modified;
  log.push_back("copy " + to.path);
  return Status();
}

FileIdentity FakeFileSystem::identityOf(const FakeFile& file) {
  FileIdentity id;
  id.regular = file.regular;
  // One device for all files, so the inode tells them apart, while a change of content shows in
  // size or modified time.
  id.device = 1;
  id.inode = file.inode;
  id.size = file.bytes.size();
  id.modifiedSeconds = file.modified;
  return id;
}

std::unique_ptr<OpenFile> FakeFileSystem::open(const std::string& name, FakeFile* file) {
  if (file->inode == 0) file->inode = nextInode();
  return std::make_unique<FakeOpenFile>(file, name, &log);
}

namespace {

// A log in the fake file system: each append goes to its file at once.
class FakeLogFile : public LogFile {
 public:
  // Stores the name and no pointer: each append looks the file up again and lands in the entry
  // that has that name then.
  FakeLogFile(FakeFileSystem* files, std::string name) : files_(files), name_(std::move(name)) {}
  FileIdentity identity() const override {
    return FakeFileSystem::identityOf(files_->files[name_]);
  }
  Status append(std::string_view lines, size_t* written) override {
    *written = 0;
    if (files_->fails("append", name_)) return Status::failure("Permission denied");
    files_->log.push_back("append " + name_);
    files_->files[name_].bytes.append(lines);
    *written = lines.size();
    return Status();
  }
  void appendOnEndingSignal(std::string_view, std::string_view) override {}
  Status close() override { return Status(); }

 private:
  FakeFileSystem* files_;
  std::string name_;
};

}  // namespace

Status FakeFileSystem::openLog(const std::string& name, std::unique_ptr<LogFile>* opened) {
  log.push_back("open log " + name);
  FakeFile& file = files[name];
  if (file.inode == 0) file.inode = nextInode();
  *opened = std::make_unique<FakeLogFile>(this, name);
  return Status();
}

Status FakeFileSystem::reserve(StagedFile*, const OutputPlace& to) {
  // Logged before the fault is tested, so a refused reservation appears in the log, unlike a
  // refused stage().
  log.push_back("reserve " + to.path);
  return fails("reserve", to.path) ? Status::failure("No space left on device") : Status();
}

bool FakeFileSystem::sameContent(StagedFile* staged, const OutputPlace& place) {
  auto found = files.find(place.path);
  // The kind dates from the inspection, while the entry is looked up now; a file that has vanished
  // since counts as different.
  if (place.kind != OutputPlace::Kind::kRegular || found == files.end()) return false;
  return static_cast<FakeStagedFile*>(staged)->bytes() == found->second.bytes;
}

}  // namespace plovix
