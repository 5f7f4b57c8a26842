#ifndef PLOVIX_OS_STATUS_H_
#define PLOVIX_OS_STATUS_H_

#include <string>
#include <utility>

namespace plovix {

// How an operation of the environment went: done, or failed with the reason
// in the system's words ("No space left on device").
class Status {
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

  // Whether the operation was done.
  bool ok() const { return reason_.empty(); }
  // Whether it failed as untrustedPlace() fails.
  bool untrusted() const { return untrusted_; }
  // Why it failed; empty when it was done.
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
  bool untrusted_ = false;
};

}  // namespace plovix

#endif  // PLOVIX_OS_STATUS_H_
