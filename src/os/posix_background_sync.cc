#include "os/posix_background_sync.h"

#include <cerrno>

#include <aio.h>
#include <fcntl.h>
#include <signal.h>

#include "os/posix_internal.h"

namespace plovix {

BackgroundSync::BackgroundSync(int fd) : fd_(fd) {}

BackgroundSync::~BackgroundSync() {
  // Nobody is left to tell a failure to: the file's own sync tells it.
  finish().ignore();
}

Status BackgroundSync::start() {
  Status ended;
  // One sync at a time: the next one, later, takes this part with it.
  if (request_ != nullptr && !collect(false, &ended)) return Status();
  request_.reset(new aiocb());
  request_->aio_fildes = fd_;
  // The end is looked for, not signalled: a zeroed request would ask for a
  // signal (number 0 on Linux).
  request_->aio_sigevent.sigev_notify = SIGEV_NONE;
  // Where the system takes no request now, the sync at the end does it all.
  if (::aio_fsync(O_DSYNC, request_.get()) != 0) request_.reset();
  return ended;
}

Status BackgroundSync::finish() {
  Status ended;
  if (request_ != nullptr) collect(true, &ended);
  return ended;
}

bool BackgroundSync::collect(bool wait, Status* outcome) {
  const aiocb* const inFlight[] = {request_.get()};
  int error = ::aio_error(request_.get());
  while (error == EINPROGRESS) {
    if (!wait) return false;
    // A signal's interruption only means looking again.
    ::aio_suspend(inFlight, 1, nullptr);
    error = ::aio_error(request_.get());
  }
  // aio_error fails only for a request it does not know; the sync's outcome
  // is unknown then, and told as a failure.
  if (error < 0) error = errno;
  ::aio_return(request_.get());
  request_.reset();
  *outcome = error == 0 ? Status() : errnoStatus(error);
  return true;
}

}  // namespace plovix
