#include "text/output_line.h"

#include <cstring>
#include <utility>

#include "text/cp437.h"

namespace plovix {

OutputLine::OutputLine(ByteSink* sink, Rendering rendering, LineEnd lineEnd)
    : sink_(sink), rendering_(rendering), lineEnd_(lineEnd == LineEnd::kLf ? "\n" : "\r\n") {
  line_.reserve(512);
}

void OutputLine::writeLine(std::string_view line) {
  if (writeDirect(line)) return;
  line_.assign(line);
  sendLine();
}

void OutputLine::writeBytes(std::string_view bytes) {
  constexpr size_t kBlock = 64 * 1024;
  if (sink_ == nullptr) return;
  flush();
  if (rendering_ != Rendering::kRaw) {
    // A terminal shows the text line by line, as it shows every other line.
    while (!bytes.empty()) {
      size_t end = bytes.find('\n');
      writeLine(bytes.substr(0, end));
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return;
  }
  for (size_t at = 0; at < bytes.size(); at += kBlock) {
    std::string_view block = bytes.substr(at, kBlock);
    note(sink_->write(block.data(), block.size()));
  }
}

std::string* OutputLine::startLine() {
  line_.clear();
  return &line_;
}

char* OutputLine::room(size_t size) {
  // Raw bytes for a sink with a buffer of its own are rendered in place:
  // no copy of the lines on their way out.
  direct_ = rendering_ == Rendering::kRaw && sink_ != nullptr ? sink_->room(size) : nullptr;
  if (direct_ != nullptr) return direct_;
  if (pending_.size() < size) pending_.resize(size);
  return &pending_[0];
}

void OutputLine::finish(const char* end) {
  if (direct_ != nullptr) {
    direct_ = nullptr;
    note(sink_->filled(end));
    return;
  }
  // Line by line, as endLine sends them: no value of an area holds a line
  // feed, so each one ends a line.
  const char* at = pending_.data();
  while (at < end) {
    const char* feed =
        static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    const char* next = feed != nullptr ? feed + 1 : end;
    std::string_view line(at, static_cast<size_t>(next - at));
    // A line ends with the line end, or with a line feed where its writer
    // ends lines itself; a line without either is the last one, cut short.
    if (line.size() >= lineEnd_.size() && line.substr(line.size() - lineEnd_.size()) == lineEnd_) {
      line.remove_suffix(lineEnd_.size());
    } else if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
    }
    line_.assign(line);
    sendLine();
    at = next;
  }
  releaseHugeRoom(&pending_);
}

void OutputLine::endLine() {
  if (writeDirect(line_)) {
    releaseHugeRoom(&line_);
    return;
  }
  sendLine();
}

bool OutputLine::writeDirect(std::string_view line) {
  size_t size = line.size() + lineEnd_.size();
  char* at = rendering_ == Rendering::kRaw && sink_ != nullptr ? sink_->room(size) : nullptr;
  if (at == nullptr) return false;
  if (!line.empty()) std::memcpy(at, line.data(), line.size());
  std::memcpy(at + line.size(), lineEnd_.data(), lineEnd_.size());
  note(sink_->filled(at + size));
  return true;
}

void OutputLine::flush() {
  if (sink_ != nullptr && !gathered_.empty())
    note(sink_->write(gathered_.data(), gathered_.size()));
  gathered_.clear();
  releaseHugeRoom(&gathered_);
}

void OutputLine::note(Status written) {
  // A write that failed without a reason is a failure all the same.
  if (failure_.ok() && !written.ok()) failure_ = std::move(written);
}

void OutputLine::sendLine() {
  if (sink_ != nullptr) {
    const std::string* bytes = &line_;
    if (rendering_ == Rendering::kRaw && gathering_) {
      if (gathered_.size() + line_.size() + lineEnd_.size() > kKeptLineRoom) flush();
      gathered_.append(line_).append(lineEnd_);
      releaseHugeRoom(&line_);
      return;
    }
    if (rendering_ == Rendering::kRaw) {
      line_.append(lineEnd_);
    } else {
      rendered_.clear();
      if (rendering_ == Rendering::kTerminalUtf8) {
        appendCp437AsUtf8(line_, &rendered_);
      } else {
        appendCp437Inert(line_, &rendered_);
      }
      rendered_.append(lineEnd_);
      bytes = &rendered_;
    }
    note(sink_->write(bytes->data(), bytes->size()));
  }
  releaseHugeRoom(&line_);
  releaseHugeRoom(&rendered_);
}

}  // namespace plovix
