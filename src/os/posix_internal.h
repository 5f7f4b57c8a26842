#ifndef PLOVIX_OS_POSIX_INTERNAL_H_
#define PLOVIX_OS_POSIX_INTERNAL_H_

// Helpers the files of the POSIX environment share; nothing outside src/os
// includes this.

#include <signal.h>

#include <string>
#include <string_view>

#include "os/file_identity.h"
#include "text/status.h"

struct stat;

namespace plovix {

// The failure `error` (an errno value) in the system's words.
Status errnoStatus(int error);

// The folder part of `path` ("." for a bare name, "/" for the root).
std::string folderOf(const std::string& path);
// The last part of `path`.
std::string baseNameOf(const std::string& path);

// The identity of the file `info` describes.
FileIdentity identityOfStat(const struct stat& info);

// Whether the regular file `fd`, open for reading, ends in a byte other
// than a line end; false for an empty file and for anything else. Safe in
// a signal handler.
bool endsWithoutLineEnd(int fd);
// From now on the handler of the ending signals appends to the log `fd`
// `before`, the signal's name and `after` with one write, after a line end
// where endsWithoutLineEnd (asked when `readable`) says the log needs one.
void armSignalLogLine(int fd, bool readable, std::string_view before, std::string_view after);
// From now on the handler appends nothing.
void disarmSignalLogLine();

// Notes `path` (whose storage must stay until forgetTemporary) as a file
// the signal handler removes; call with the ending signals held.
void registerTemporary(const char* path);
// Takes `path` off that list.
void forgetTemporary(const char* path);

// Blocks the ending signals while it lives, so that a file made and its
// registration cannot be torn apart.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_INTERNAL_H_
