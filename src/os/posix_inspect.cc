#include "os/posix_env.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "os/posix_files.h"
#include "os/posix_internal.h"
#include "os/posix_root_walk.h"

// What stands at an output's name: links, descriptors of the process,
// mount roots, attributes, the folder's facts.

namespace plovix {

namespace {

// `path` with every link and ".." resolved; empty (errno set) when it
// cannot be.
std::string realPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string resolved = real != nullptr ? real : "";
  std::free(real);
  return resolved;
}

bool allDigits(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The descriptor of this process that `path` names (/proc/self/fd/N,
// /dev/fd/N, and so /dev/stdout), if it names one.
std::optional<int> descriptorNamed(const std::string& path) {
  std::string folder = folderOf(path);
  std::string base = baseNameOf(path);
  if (!allDigits(base) || folder.size() < 3 || folder.compare(folder.size() - 3, 3, "/fd") != 0) {
    return std::nullopt;
  }
  std::string real = realPathOf(folder);
  if (real != "/proc/" + std::to_string(::getpid()) + "/fd" && real != "/dev/fd") {
    return std::nullopt;
  }
  return std::atoi(base.c_str());
}

// The target of the link `path`, whatever its length.
Status readLink(const std::string& path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t count = ::readlink(path.c_str(), &buffer[0], buffer.size());
    if (count < 0) return errnoStatus(errno);
    if (static_cast<size_t>(count) < buffer.size()) {
      target->assign(buffer, 0, static_cast<size_t>(count));
      return Status();
    }
    buffer.resize(buffer.size() * 2);
  }
}

// `field` of /proc/self/mountinfo with its octal escapes (\040) undone.
std::string unescapedMountField(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                       (field[i + 3] - '0')));
      i += 3;
    } else {
      text.push_back(field[i]);
    }
  }
  return text;
}

// Whether something is mounted on `path` itself: a single file bind-mounted
// there keeps its folder's device number, so the mount table tells.
bool isMountRoot(const std::string& path) {
#if defined(STATX_ATTR_MOUNT_ROOT)
  struct statx info;
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
      (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
#endif
  FILE* table = std::fopen("/proc/self/mountinfo", "re");
  if (table == nullptr) return false;
  bool found = false;
  char* line = nullptr;
  size_t room = 0;
  while (!found && ::getline(&line, &room, table) > 0) {
    // The fifth field is the mount point.
    const char* field = line;
    for (int i = 0; i < 4 && field != nullptr; ++i) {
      field = std::strchr(field, ' ');
      if (field != nullptr) ++field;
    }
    if (field == nullptr) continue;
    const char* end = std::strchr(field, ' ');
    std::string point(field,
                      end != nullptr ? static_cast<size_t>(end - field) : std::strlen(field));
    found = unescapedMountField(point) == path;
  }
  std::free(line);
  std::fclose(table);
  return found;
}

// The names of the extended attributes of `path`.
std::vector<std::string> attributeNames(const std::string& path) {
  std::vector<std::string> names;
  ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return names;
  std::string list(static_cast<size_t>(size), '\0');
  size = ::llistxattr(path.c_str(), &list[0], list.size());
  if (size <= 0) return names;
  list.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find('\0', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// Fills the facts of the folder `folder` that the commit decides by.
void inspectFolder(const std::string& folder, OutputPlace* place) {
  place->folder = folder;
  struct stat info;
  if (::stat(folder.c_str(), &info) == 0) {
    place->folderSticky = (info.st_mode & S_ISVTX) != 0;
    place->folderOwner = static_cast<uint32_t>(info.st_uid);
    place->folderDevice = static_cast<uint64_t>(info.st_dev);
  }
  place->folderWrite = ::access(folder.c_str(), W_OK | X_OK) == 0 ? Status() : errnoStatus(errno);
  struct statvfs room;
  if (::statvfs(folder.c_str(), &room) == 0 && room.f_files > 0 && room.f_favail == 0) {
    place->folderRoom = errnoStatus(ENOSPC);
  }
}

// Fills `place` for the missing file `target`, whose folder must exist.
Status inspectMissing(const std::string& target, OutputPlace* place) {
  if (target.back() == '/') return errnoStatus(EISDIR);
  std::string folder = realPathOf(folderOf(target));
  if (folder.empty()) return errnoStatus(errno);
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) return errnoStatus(errno);
  if (!S_ISDIR(info.st_mode)) return errnoStatus(ENOTDIR);
  place->kind = OutputPlace::Kind::kMissing;
  place->path = (folder == "/" ? "" : folder) + "/" + baseNameOf(target);
  inspectFolder(folder, place);
  return Status();
}

// Fills `place` for the descriptor `fd` of the process.
Status inspectDescriptor(int fd, OutputPlace* place) {
  // The run opens every descriptor of its own to close on exec, and none it
  // was started with can be so: a name of one of its own is no output the
  // caller gave, and writing there would write into a file of the run.
  int own = ::fcntl(fd, F_GETFD);
  if (own < 0) return errnoStatus(errno);
  if ((own & FD_CLOEXEC) != 0) return errnoStatus(EBADF);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errnoStatus(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) return errnoStatus(EBADF);
  struct stat info;
  if (::fstat(fd, &info) != 0) return errnoStatus(errno);
  place->kind = OutputPlace::Kind::kStream;
  place->descriptor = fd;
  place->fifo = S_ISFIFO(info.st_mode);
  place->identity = identityOfStat(info);
  return Status();
}

// Opens `name` as the kernel reaches it for this process, links followed
// under its own rules (a link another user planted in a shared sticky
// folder, with fs.protected_symlinks): -1 with errno when it will not.
int openGate(const std::string& name) {
  return ::open(name.c_str(), O_PATH | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

Status PosixEnv::inspectOutput(const std::string& asNamed, OutputPlace* place) {
  *place = OutputPlace();
  if (asNamed.empty()) return errnoStatus(ENOENT);
  // A run as root goes on from where the walk through root's places led;
  // no link is left on that path.
  std::string name = asNamed;
  if (runsAsRoot() && !namesOwnDescriptor(asNamed)) {
    Status walked = walkAsRoot(asNamed, &name);
    if (!walked.ok()) return walked;
  }
  // The kernel decides whether the name may be followed here; the path
  // found below is then checked against what it opened.
  int gate = openGate(name);
  if (gate < 0 && (errno == EACCES || errno == EPERM)) return errnoStatus(errno);
  struct stat opened;
  bool gateOpen = gate >= 0 && ::fstat(gate, &opened) == 0;
  if (gate >= 0) ::close(gate);
  std::string target = name;
  for (int hops = 0;; ++hops) {
    if (hops == 40) return errnoStatus(ELOOP);
    // A name of a descriptor is that descriptor, not the file it leads to
    // now: /dev/stderr of `plovix 2>>log` must not replace the log.
    if (std::optional<int> fd = descriptorNamed(target)) return inspectDescriptor(*fd, place);
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return inspectMissing(target, place);
      return errnoStatus(errno);
    }
    if (!S_ISLNK(info.st_mode)) break;
    std::string to;
    Status read = readLink(target, &to);
    if (!read.ok()) return read;
    if (to.empty()) return errnoStatus(ENOENT);
    target = to[0] == '/' ? to : folderOf(target) + "/" + to;
  }
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) return errnoStatus(errno);
  if (gateOpen && (info.st_ino != opened.st_ino || info.st_dev != opened.st_dev)) {
    return Status::failure("changed while it was opened");
  }
  if (S_ISDIR(info.st_mode)) return errnoStatus(EISDIR);
  // Opening a socket by name always fails so.
  if (S_ISSOCK(info.st_mode)) return errnoStatus(ENXIO);
  place->identity = identityOfStat(info);
  place->path = realPathOf(target);
  if (place->path.empty()) return errnoStatus(errno);
  if (!S_ISREG(info.st_mode)) {
    place->kind = OutputPlace::Kind::kStream;
    place->fifo = S_ISFIFO(info.st_mode);
    return Status();
  }
  place->kind = OutputPlace::Kind::kRegular;
  place->mode = static_cast<uint32_t>(info.st_mode & 07777);
  place->owner = static_cast<uint32_t>(info.st_uid);
  place->group = static_cast<uint32_t>(info.st_gid);
  place->links = static_cast<uint64_t>(info.st_nlink);
  place->mountRoot = isMountRoot(place->path);
  for (std::string& attribute : attributeNames(place->path)) {
    AttributeRole role = attributeRole(attribute);
    if (role == AttributeRole::kCarried) place->attributes.push_back(std::move(attribute));
    if (role == AttributeRole::kOther) place->otherAttributes = true;
  }
  inspectFolder(folderOf(place->path), place);
  return Status();
}

}  // namespace plovix
