#ifndef PLOVIX_TEXT_STATUS_H_
#define PLOVIX_TEXT_STATUS_H_

#include <cstddef>
#include <string>
#include <utility>

namespace plovix {

// How an operation went: done, or failed with the reason in the system's
// or the program's words ("No space left on device"), and where the fault
// lies when a line of a file holds it ("numbers:2"). The one shape every
// seam of the program reports a failure in.
class [[nodiscard]] Status {
 public:
  // Done.
  Status() = default;
  // Failed because of `reason`, which is never empty.
  static Status failure(std::string reason) {
    Status status;
    status.reason_ = reason.empty() ? "failed" : std::move(reason);
    return status;
  }
  // Failed because a run as root would reach the file through a place
  // another user controls: the run stops before it reads or writes there.
  static Status untrustedPlace(std::string reason) {
    Status status = failure(std::move(reason));
    status.untrusted_ = true;
    return status;
  }

  // The same failure, found at line `line` (counted from 1) of its file.
  Status atLine(size_t line) && {
    line_ = line;
    return std::move(*this);
  }
  // The same failure, in the file `name`.
  Status inFile(std::string name) && {
    file_ = std::move(name);
    return std::move(*this);
  }

  // Lets the failure go: for a caller that has nothing to do about it and
  // says why beside the call (the close of a file only read, say).
  void ignore() const {}

  // Whether the operation was done.
  bool ok() const { return reason_.empty(); }
  // Whether it failed as untrustedPlace() fails.
  bool untrusted() const { return untrusted_; }
  // Why it failed; empty when it was done.
  const std::string& reason() const { return reason_; }
  // The line at fault, 0 when no line is.
  size_t line() const { return line_; }
  // The file at fault, empty when the caller knows it.
  const std::string& file() const { return file_; }
  // "NAME:LINE" of the fault, `name` standing for the file where the
  // status names none; "NAME" where no line is at fault.
  std::string where(const std::string& name) const {
    std::string at = file_.empty() ? name : file_;
    if (line_ != 0) at += ":" + std::to_string(line_);
    return at;
  }

 private:
  std::string reason_;
  std::string file_;
  size_t line_ = 0;
  bool untrusted_ = false;
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_STATUS_H_
