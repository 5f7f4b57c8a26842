#include "check/finding_store.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

namespace plovix {

namespace {

// Bytes gathered before one write to the scratch file.
constexpr size_t kWriteBlock = 64 * 1024;
// Bytes read at once from each turn while they are merged.
constexpr size_t kReadBlock = 16 * 1024;
// A finding in the scratch file: severity, file, line, order, message size,
// then the message. The file is this process's own, so native layouts do.
constexpr size_t kHeadSize = 1 + sizeof(int32_t) + 3 * sizeof(uint64_t);

// The settings file, then the input files as read, then the areas file.
int fileGroup(int file) {
  if (file == 0) return 0;
  return file == kAreasFileNumber ? 2 : 1;
}

void appendHead(const Finding& finding, std::string* to) {
  char head[kHeadSize];
  head[0] = static_cast<char>(finding.severity);
  int32_t file = finding.file;
  uint64_t numbers[3] = {finding.line, finding.order, finding.message.size()};
  std::memcpy(head + 1, &file, sizeof file);
  std::memcpy(head + 1 + sizeof file, numbers, sizeof numbers);
  to->append(head, kHeadSize);
}

// Reads the findings of one turn back, a block at a time.
class TurnReader {
 public:
  TurnReader(ScratchFile* file, uint64_t offset, uint64_t size)
      : file_(file), offset_(offset), end_(offset + size) {}

  // Reads the next finding into `finding`; false at the turn's end or on a
  // failure.
  bool next(Finding* finding) {
    if (offset_ == end_ && position_ == filled_) return false;
    char head[kHeadSize];
    if (!take(head, kHeadSize)) return false;
    int32_t file;
    uint64_t numbers[3];
    std::memcpy(&file, head + 1, sizeof file);
    std::memcpy(numbers, head + 1 + sizeof file, sizeof numbers);
    finding->severity = static_cast<Severity>(head[0]);
    finding->file = file;
    finding->line = numbers[0];
    finding->order = numbers[1];
    finding->message.resize(numbers[2]);
    return take(&finding->message[0], numbers[2]);
  }

  const Status& failure() const { return failure_; }

 private:
  // Copies the next `size` bytes of the turn to `to`.
  bool take(char* to, size_t size) {
    while (size > 0) {
      if (position_ == filled_ && !refill()) return false;
      size_t count = std::min(size, filled_ - position_);
      std::memcpy(to, buffer_.data() + position_, count);
      to += count;
      size -= count;
      position_ += count;
    }
    return true;
  }

  bool refill() {
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(kReadBlock, end_ - offset_));
    if (wanted == 0) {
      failure_ = Status::failure("a finding in the temporary file is cut short");
      return false;
    }
    buffer_.resize(kReadBlock);
    size_t got = 0;
    failure_ = file_->readAt(offset_, buffer_.data(), wanted, &got);
    if (failure_.ok() && got != wanted) {
      failure_ = Status::failure("the temporary file is shorter than was written");
    }
    if (!failure_.ok()) return false;
    offset_ += got;
    position_ = 0;
    filled_ = got;
    return true;
  }

  ScratchFile* file_;
  uint64_t offset_;
  uint64_t end_;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  Status failure_;
};

// One sorted source of the merge: a turn read back, or the findings still
// in memory.
// Sources are numbered in the order their findings were found.
struct MergeSource {
  const Finding* current = nullptr;  // its first finding not yet told
  std::unique_ptr<TurnReader> reader;
  Finding read;                                    // what `reader` read last
  std::vector<Finding>::const_iterator next, end;  // of the findings in memory
  // Moves on to the source's next finding; false when it has no more.
  bool advance() {
    if (reader != nullptr) {
      current = reader->next(&read) ? &read : nullptr;
    } else {
      current = next != end ? &*next++ : nullptr;
    }
    return current != nullptr;
  }
};

void sortForReport(std::vector<Finding>* findings) {
  std::stable_sort(findings->begin(), findings->end(), toldBefore);
}

}  // namespace

bool toldBefore(const Finding& a, const Finding& b) {
  if (a.severity != b.severity) return a.severity < b.severity;
  if (fileGroup(a.file) != fileGroup(b.file)) return fileGroup(a.file) < fileGroup(b.file);
  return a.order < b.order;
}

void FindingStore::add(Finding finding) {
  used_ += sizeof(Finding) + finding.message.capacity();
  held_.push_back(std::move(finding));
  if (env_ != nullptr && !spillFailed_ && used_ > budget_) spill();
}

void FindingStore::spill() {
  if (scratch_ == nullptr && !env_->openScratch(&scratch_).ok()) {
    spillFailed_ = true;
    return;
  }
  sortForReport(&held_);
  uint64_t size = 0;
  std::string block;
  for (size_t i = 0; i < held_.size(); ++i) {
    appendHead(held_[i], &block);
    block += held_[i].message;
    if (block.size() < kWriteBlock && i + 1 < held_.size()) continue;
    // A turn cut short stays in memory whole; the file is used no more.
    if (!scratch_->append(block.data(), block.size()).ok()) {
      spillFailed_ = true;
      return;
    }
    size += block.size();
    block.clear();
  }
  turns_.push_back(Turn{scratchEnd_, size});
  scratchEnd_ += size;
  held_.clear();
  used_ = 0;
}

Status FindingStore::tellInOrder(const std::function<void(const Finding&)>& tell) {
  sortForReport(&held_);
  Status status = turns_.empty() ? Status() : merge(tell);
  if (turns_.empty()) {
    for (const Finding& finding : held_) tell(finding);
  }
  held_ = std::vector<Finding>();
  turns_.clear();
  scratch_.reset();
  scratchEnd_ = 0;
  used_ = 0;
  return status;
}

Status FindingStore::merge(const std::function<void(const Finding&)>& tell) {
  std::vector<MergeSource> sources(turns_.size() + 1);
  for (size_t i = 0; i < turns_.size(); ++i) {
    sources[i].reader =
        std::make_unique<TurnReader>(scratch_.get(), turns_[i].offset, turns_[i].size);
  }
  // The findings still in memory came last.
  sources.back().next = held_.cbegin();
  sources.back().end = held_.cend();
  // The top of the queue is the source whose finding the report tells next;
  // of equal findings the one of the earlier turn, as one sort would keep.
  auto after = [&sources](size_t a, size_t b) {
    const Finding& x = *sources[a].current;
    const Finding& y = *sources[b].current;
    if (toldBefore(x, y)) return false;
    return toldBefore(y, x) || a > b;
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(after)> queue(after);
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].advance()) queue.push(i);
  }
  while (!queue.empty()) {
    size_t top = queue.top();
    queue.pop();
    tell(*sources[top].current);
    if (sources[top].advance()) queue.push(top);
  }
  for (const MergeSource& source : sources) {
    if (source.reader != nullptr && !source.reader->failure().ok()) {
      return source.reader->failure();
    }
  }
  return Status();
}

}  // namespace plovix
