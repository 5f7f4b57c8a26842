#ifndef PLOVIX_TESTS_SUPPORT_CAPTURE_SINK_H_
#define PLOVIX_TESTS_SUPPORT_CAPTURE_SINK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/output_line.h"

namespace plovix {

// A ByteSink that keeps everything written to it in memory, one entry per
// write call, and can be told to refuse writes.
class CaptureSink : public ByteSink {
 public:
  // Records the bytes and answers with the current failing mode; a refused
  // write is still recorded, so a test sees what was attempted.
  Status write(const char* data, size_t size) override;

  // Makes every later write report failure (true) or success (false).
  void setFailing(bool failing) { failing_ = failing; }

  // Everything written, in order.
  const std::string& bytes() const { return bytes_; }
  // The bytes of each write call, in order.
  const std::vector<std::string>& writes() const { return writes_; }
  // The bytes cut at every CR LF, without the line ends; bytes after the
  // last CR LF (there should be none) form a last entry.
  std::vector<std::string> lines() const;

 private:
  std::string bytes_;
  std::vector<std::string> writes_;
  bool failing_ = false;
};

// The lines joined, each followed by CR LF: what a sink holds after they were
// written one by one.
std::string withLineEnds(const std::vector<std::string>& lines);

// Turns readable expected text into the bytes the program writes: every
// box-drawing glyph of the program's tables (║ ═ ╔ ... ╜, written in UTF-8 in
// the test source) becomes its single code page 437 byte, every ASCII byte
// stays. Any other non-ASCII character throws std::invalid_argument, so a
// typo in an expected line cannot pass silently.
std::string boxText(std::string_view utf8);

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_CAPTURE_SINK_H_
