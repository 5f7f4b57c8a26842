#ifndef PLOVIX_OS_POSIX_LOG_H_
#define PLOVIX_OS_POSIX_LOG_H_

#include <cstddef>
#include <string_view>

#include "os/env.h"

namespace plovix {

// The run's log on one descriptor, opened to append: a regular file, or a
// stream (a FIFO, a device, a descriptor of the process).
class PosixLogFile : public LogFile {
 public:
  // Takes `fd`; `readable`: it was opened for reading too, so that its
  // last byte can be looked at.
  PosixLogFile(int fd, bool readable) : fd_(fd), readable_(readable) {}
  ~PosixLogFile() override;
  PosixLogFile(const PosixLogFile&) = delete;
  PosixLogFile& operator=(const PosixLogFile&) = delete;

  FileIdentity identity() const override;
  Status append(std::string_view lines, size_t* written) override;
  void appendOnEndingSignal(std::string_view before, std::string_view after) override;
  Status close() override;

 private:
  int fd_;
  bool readable_;
};

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_LOG_H_
