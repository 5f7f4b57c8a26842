#ifndef PLOVIX_OS_POSIX_BACKGROUND_SYNC_H_
#define PLOVIX_OS_POSIX_BACKGROUND_SYNC_H_

#include <memory>

#include "text/status.h"

struct aiocb;

namespace plovix {

// Makes a file's content durable in parts while the run goes on.
//
// The sync at the end of a run waits until the disk holds everything: where
// the disk has a write cache (a virtual machine's above all), that means
// emptying the cache of the whole content, however early the writing was
// started. Synced in parts as the content grows, by the helper thread of
// the C library's POSIX AIO, the cache empties while the program works, and
// the last sync finds little left. GNU and musl libc block every signal in
// that thread, so the run's signals still reach the thread that handles or
// holds them.
class BackgroundSync {
 public:
  // Syncs the descriptor `fd`, which must stay open while this lives.
  explicit BackgroundSync(int fd);
  // Waits for a sync in flight: the descriptor may be closed afterwards.
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Starts a sync of what the file holds now, unless one is still in
  // flight; the failure of a sync that ended since the last call.
  Status start();

  // Waits for the sync in flight, if any; its failure.
  Status finish();

 private:
  // Whether the sync in flight has ended (always, with `wait`); then
  // `outcome` tells how it went.
  bool collect(bool wait, Status* outcome);

  int fd_;
  std::unique_ptr<aiocb> request_;  // the sync in flight; null when none
};

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_BACKGROUND_SYNC_H_
