#include "output/output_line.h"

#include "output/cp437.h"

namespace plovix {

OutputLine::OutputLine(ByteSink* sink, Rendering rendering, LineEnd lineEnd)
    : sink_(sink), rendering_(rendering), lineEnd_(lineEnd == LineEnd::kLf ? "\n" : "\r\n") {
  line_.reserve(512);
}

void OutputLine::writeLine(std::string_view line) {
  std::string* holder = startLine();
  if (!line.empty()) holder->append(line);
  endLine();
}

void OutputLine::writeBytes(std::string_view bytes) {
  constexpr size_t kBlock = 64 * 1024;
  if (sink_ == nullptr) return;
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
    if (!sink_->write(block.data(), block.size())) failed_ = true;
  }
}

std::string* OutputLine::startLine() {
  // Raw bytes for a sink with a buffer of its own are rendered in place:
  // no copy of the line on its way out.
  direct_ = rendering_ == Rendering::kRaw && sink_ != nullptr ? sink_->lineBuffer() : nullptr;
  if (direct_ != nullptr) return direct_;
  line_.clear();
  return &line_;
}

void OutputLine::endLine() {
  if (direct_ != nullptr) {
    direct_->append(lineEnd_);
    direct_ = nullptr;
    if (!sink_->lineAppended()) failed_ = true;
    return;
  }
  if (sink_ != nullptr) {
    const std::string* bytes = &line_;
    if (rendering_ == Rendering::kRaw) {
      line_.append(lineEnd_);
    } else {
      rendered_.clear();
      if (rendering_ == Rendering::kTerminalUtf8) {
        appendCp437AsUtf8(line_, &rendered_);
      } else {
        appendCp437ForPlainTerminal(line_, &rendered_);
      }
      rendered_.append(lineEnd_);
      bytes = &rendered_;
    }
    if (!sink_->write(bytes->data(), bytes->size())) failed_ = true;
  }
  releaseHugeRoom(&line_);
  releaseHugeRoom(&rendered_);
}

}  // namespace plovix
