#ifndef PLOVIX_OS_POSIX_INTERNAL_H_
#define PLOVIX_OS_POSIX_INTERNAL_H_

// Helpers the files of the POSIX environment share; nothing outside src/os
// includes this.

#include <signal.h>

#include <string>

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
