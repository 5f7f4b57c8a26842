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
