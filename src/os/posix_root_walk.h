#ifndef PLOVIX_OS_POSIX_ROOT_WALK_H_
#define PLOVIX_OS_POSIX_ROOT_WALK_H_

// How a run as root reaches a file: only through places no other user
// controls. Nothing outside src/os includes this.

#include <string>

#include "text/status.h"

namespace plovix {

// Whether the process runs as root, for whom the walk below decides.
bool runsAsRoot();

// Whether `path` names a descriptor of the process or its terminal
// (/dev/stdout, /dev/stderr, /dev/tty, /dev/fd/N, /proc/self/fd/N): such a
// name is the process's own and is not walked.
bool namesOwnDescriptor(const std::string& path);

// Whether no user but root may make or remove names in the open folder
// `fd`: root's own, and neither its mode nor its ACL lets another user or
// group (but group 0) write it, sticky or not.
bool onlyRootWrites(int fd);

// Walks `path` from "/" (a relative one from the working folder), one
// component at a time, each opened through the folder before it without
// following links, and decides from what was opened: every folder passed
// and every link met, the last component included, must be root's, and
// every entry must sit in a folder no group or other user may write
// (writable by group 0 only counts as root's) unless the folder is sticky.
// Sets `resolved` to the absolute path with every link resolved, which
// then leads through root's places only; a missing part ends the walk
// there (the kernel tells what is missing when the file is opened).
// Fails with the place at fault, its owner and what to do.
Status walkAsRoot(const std::string& path, std::string* resolved);

}  // namespace plovix

#endif  // PLOVIX_OS_POSIX_ROOT_WALK_H_
