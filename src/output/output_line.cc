#include "output/output_line.h"

#include "output/cp437.h"

namespace plovix {

OutputLine::OutputLine(ByteSink* sink, Rendering rendering)
    : sink_(sink), rendering_(rendering) {
  buffer_.reserve(512);
}

void OutputLine::writeLine(std::string_view line) {
  if (sink_ == nullptr) return;
  buffer_.clear();
  buffer_.reserve(line.size() + 2);
  switch (rendering_) {
    case Rendering::kRaw:
      buffer_.append(line);
      break;
    case Rendering::kTerminalUtf8:
      appendCp437AsUtf8(line, &buffer_);
      break;
    case Rendering::kTerminalPlain:
      appendCp437ForPlainTerminal(line, &buffer_);
      break;
  }
  buffer_.append("\r\n");
  if (!sink_->write(buffer_.data(), buffer_.size())) failed_ = true;
  releaseHugeRoom(&buffer_);
}

}  // namespace plovix
