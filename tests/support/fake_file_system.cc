#include "support/fake_file_system.h"

#include <algorithm>
#include <utility>

namespace plovix {

namespace {

class FakeOpenFile : public OpenFile {
 public:
  FakeOpenFile(FakeFile* file, std::string name, std::vector<std::string>* log)
      : file_(file), name_(std::move(name)), log_(log) {}

  long read(unsigned char* buffer, size_t capacity) override {
    if (position_ >= file_->failReadsFrom) {
      fail("Input/output error");
      return -1;
    }
    size_t end = std::min(file_->bytes.size(), file_->failReadsFrom);
    size_t count = std::min(capacity, end - std::min(end, position_));
    if (file_->readChunk > 0) count = std::min(count, file_->readChunk);
    std::copy_n(file_->bytes.data() + position_, count, buffer);
    position_ += count;
    return static_cast<long>(count);
  }
  bool rewind() override { return false; }
  bool write(const char* data, size_t size) override {
    if (file_->failWrites) return fail("No space left on device");
    file_->pending.append(data, size);
    return true;
  }
  bool startWriting() override {
    writing_ = true;
    file_->pending.clear();
    return true;
  }
  bool finishWriting() override {
    if (file_->savedByOthers) {
      file_->bytes = *file_->savedByOthers;
      file_->savedByOthers.reset();
      ++file_->modified;
    }
    return file_->failFinish ? fail("No space left on device") : reason_.empty();
  }
  bool replaceOld() override {
    if (!writing_) return true;
    log_->push_back("replace " + name_);
    file_->bytes = file_->pending;
    ++file_->modified;
    writing_ = false;
    return true;
  }
  void discard() override {
    if (!writing_) return;
    log_->push_back("discard " + name_);
    file_->pending.clear();
    writing_ = false;
  }
  bool close() override {
    log_->push_back("close " + name_);
    return file_->failClose ? fail("Input/output error") : true;
  }
  FileIdentity identity() const override { return FakeFileSystem::identityOf(*file_); }
  Rendering rendering() const override { return Rendering::kRaw; }
  std::string failureReason() const override { return reason_; }

 private:
  // Remembers the first failure's reason; false.
  bool fail(const char* reason) {
    if (reason_.empty()) reason_ = reason;
    return false;
  }

  FakeFile* file_;
  std::string name_;
  std::vector<std::string>* log_;
  size_t position_ = 0;
  bool writing_ = false;
  std::string reason_;
};

}  // namespace

std::unique_ptr<OpenFile> FakeFileSystem::openForReading(const std::string& name,
                                                         std::string* reason) {
  log.push_back("read " + name);
  auto found = files.find(name);
  if (found == files.end()) {
    *reason = "No such file or directory";
    return nullptr;
  }
  return open(name, &found->second);
}

std::unique_ptr<OpenFile> FakeFileSystem::openForWriting(const std::string& name,
                                                         std::string*) {
  log.push_back("write " + name);
  return open(name, &files[name]);
}

std::unique_ptr<OpenFile> FakeFileSystem::openControllingTerminal() {
  if (!terminal) return nullptr;
  log.push_back("terminal");
  return open(kTerminal, &files[kTerminal]);
}

WriteProbe FakeFileSystem::probeWriting(const std::string& name) {
  WriteProbe probe;
  probe.path = name;
  auto found = files.find(name);
  if (found != files.end()) probe.identity = identityOf(found->second);
  return probe;
}

FileIdentity FakeFileSystem::identityOf(const FakeFile& file) {
  FileIdentity id;
  id.regular = file.regular;
  id.device = 1;
  id.inode = file.inode;
  id.size = file.bytes.size();
  id.modifiedSeconds = file.modified;
  return id;
}

std::unique_ptr<OpenFile> FakeFileSystem::open(const std::string& name, FakeFile* file) {
  if (file->inode == 0) file->inode = ++lastInode_;
  return std::make_unique<FakeOpenFile>(file, name, &log);
}

}  // namespace plovix
