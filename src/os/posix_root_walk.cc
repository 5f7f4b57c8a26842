#include "os/posix_root_walk.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "os/posix_internal.h"

namespace plovix {

namespace {

// As the kernel, a walk gives up after this many links.
constexpr int kMostLinks = 40;

// What a run as root tells, after the place at fault, in every refusal.
constexpr const char* kRootRule =
    "; a run as root goes only through folders and links that no other user controls";

std::string userName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> room(4096);
  if (::getpwuid_r(uid, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

std::string groupName(gid_t gid) {
  struct group entry;
  struct group* found = nullptr;
  std::vector<char> room(4096);
  if (::getgrgid_r(gid, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

bool userExists(const std::string& name) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> room(4096);
  return ::getpwnam_r(name.c_str(), &entry, room.data(), room.size(), &found) == 0 &&
         found != nullptr;
}

// What the sysop can do: run as the user the files belong to.
std::string advice(const std::string& user) {
  std::string shown = user.empty() ? "USER" : user;
  std::string who = user.empty() ? "the user the files belong to" : user;
  return "; run as " + who + ", for example systemctl enable --now plovix@" + shown + ".timer";
}

Status refusal(const std::string& place, const std::string& what, const std::string& user) {
  return Status::untrustedPlace("refused as root: " + place + " is " + what + kRootRule +
                                advice(user));
}

// The user other than root an access ACL lets write the folder `fd` (a
// named user or group entry with write, the mask allowing it), or empty.
std::string aclWriter(int fd) {
  int opened = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return "";
  unsigned char acl[1024];
  ssize_t size = ::fgetxattr(opened, "system.posix_acl_access", acl, sizeof acl);
  ::close(opened);
  if (size < 4) return "";
  // A version word, then entries of a 16-bit tag, 16-bit permissions and a
  // 32-bit id, little-endian.
  auto word16 = [&](size_t at) { return static_cast<unsigned>(acl[at] | acl[at + 1] << 8); };
  auto word32 = [&](size_t at) {
    return static_cast<uint32_t>(acl[at] | acl[at + 1] << 8 | acl[at + 2] << 16) |
           static_cast<uint32_t>(acl[at + 3]) << 24;
  };
  constexpr unsigned kUser = 0x02, kGroup = 0x08, kMask = 0x10, kWrite = 0x02;
  bool maskWrites = true;
  for (size_t at = 4; at + 8 <= static_cast<size_t>(size); at += 8) {
    if (word16(at) == kMask) maskWrites = (word16(at + 2) & kWrite) != 0;
  }
  if (!maskWrites) return "";
  for (size_t at = 4; at + 8 <= static_cast<size_t>(size); at += 8) {
    unsigned tag = word16(at);
    uint32_t id = word32(at + 4);
    if ((word16(at + 2) & kWrite) == 0 || id == 0) continue;
    if (tag == kUser) return "user " + userName(id);
    if (tag == kGroup) return "group " + groupName(id);
  }
  return "";
}

// Whether the entries of the folder `fd` at `path` are root's alone.
Status folderIsRoots(int fd, const struct stat& info, const std::string& path) {
  if (info.st_uid != 0)
    return refusal(path, "a folder of user " + userName(info.st_uid), userName(info.st_uid));
  // In a sticky folder only an entry's owner may remove or rename it; what
  // others may add there is judged entry by entry.
  if ((info.st_mode & S_ISVTX) != 0) return Status();
  if ((info.st_mode & S_IWOTH) != 0) return refusal(path, "a folder every user may write", "");
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) {
    std::string group = groupName(info.st_gid);
    return refusal(path, "a folder group " + group + " may write", userExists(group) ? group : "");
  }
  std::string writer = aclWriter(fd);
  if (!writer.empty()) {
    std::string user = writer.compare(0, 5, "user ") == 0 ? writer.substr(5) : "";
    return refusal(path, "a folder " + writer + " may write by its ACL", user);
  }
  return Status();
}

}  // namespace

bool onlyRootWrites(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_uid != 0 || (info.st_mode & S_IWOTH) != 0) return false;
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) return false;
  return aclWriter(fd).empty();
}

namespace {

void splitInto(const std::string& path, std::deque<std::string>* parts, bool atFront) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) found.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (atFront) {
    parts->insert(parts->begin(), found.begin(), found.end());
  } else {
    parts->insert(parts->end(), found.begin(), found.end());
  }
}

// The folders of the walk from "/" to where it stands, each open.
class FolderChain {
 public:
  FolderChain() { reset(); }
  ~FolderChain() { closeAll(); }
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

  bool ok() const { return !fds_.empty() && fds_.back() >= 0; }
  int fd() const { return fds_.back(); }
  const struct stat& info() const { return infos_.back(); }
  std::string path() const { return path_.empty() ? "/" : path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  void reset() {
    closeAll();
    path_.clear();
    push(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "");
  }
  void push(int fd, const std::string& name) {
    struct stat info = {};
    if (fd >= 0) ::fstat(fd, &info);
    fds_.push_back(fd);
    infos_.push_back(info);
    lengths_.push_back(path_.size());
    if (!name.empty()) path_ += "/" + name;
  }
  void pop() {
    if (fds_.size() <= 1) return;
    ::close(fds_.back());
    fds_.pop_back();
    infos_.pop_back();
    path_.resize(lengths_.back());
    lengths_.pop_back();
  }

 private:
  void closeAll() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
    fds_.clear();
    infos_.clear();
    lengths_.clear();
  }

  std::vector<int> fds_;
  std::vector<struct stat> infos_;
  std::vector<size_t> lengths_;
  std::string path_;
};

// The target of the link opened as `fd`.
bool readLinkAt(int fd, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t count = ::readlinkat(fd, "", &buffer[0], buffer.size());
    if (count < 0) return false;
    if (static_cast<size_t>(count) < buffer.size()) {
      target->assign(buffer, 0, static_cast<size_t>(count));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The walk of walkAsRoot, but for a trailing "/".
Status walkParts(const std::string& path, std::string* resolved) {
  std::deque<std::string> parts;
  if (path.empty() || path[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) return errnoStatus(errno);
    splitInto(here, &parts, false);
    std::free(here);
  }
  splitInto(path, &parts, false);
  FolderChain chain;
  int links = 0;
  while (!parts.empty()) {
    if (!chain.ok()) return errnoStatus(EACCES);
    std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      chain.pop();
      continue;
    }
    // Every entry is judged by the folder it sits in.
    Status folder = folderIsRoots(chain.fd(), chain.info(), chain.path());
    if (!folder.ok()) return folder;
    int fd = ::openat(chain.fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
      if (fd >= 0) ::close(fd);
      // What is missing is told by the open that needs it.
      *resolved = chain.pathOf(part);
      for (const std::string& rest : parts) *resolved += "/" + rest;
      return Status();
    }
    if (S_ISLNK(info.st_mode)) {
      std::string target;
      bool read = info.st_uid == 0 && readLinkAt(fd, &target);
      ::close(fd);
      if (info.st_uid != 0) {
        return refusal(chain.pathOf(part), "a link of user " + userName(info.st_uid),
                       userName(info.st_uid));
      }
      if (!read) return errnoStatus(errno);
      if (++links > kMostLinks) return errnoStatus(ELOOP);
      if (!target.empty() && target[0] == '/') chain.reset();
      splitInto(target, &parts, true);
      continue;
    }
    if (S_ISDIR(info.st_mode) && !parts.empty()) {
      chain.push(fd, part);
      continue;
    }
    ::close(fd);
    *resolved = chain.pathOf(part);
    // A file in the middle of a path: the open tells it is no folder.
    for (const std::string& rest : parts) *resolved += "/" + rest;
    return Status();
  }
  *resolved = chain.path();
  return Status();
}

}  // namespace

bool runsAsRoot() { return ::geteuid() == 0; }

bool namesOwnDescriptor(const std::string& path) {
  if (path == "/dev/stdout" || path == "/dev/stderr" || path == "/dev/tty") return true;
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
    size_t length = std::strlen(folder);
    if (path.compare(0, length, folder) != 0 || path.size() == length) continue;
    bool digits = path.size() - length <= 9;
    for (size_t i = length; i < path.size() && digits; ++i)
      digits = path[i] >= '0' && path[i] <= '9';
    if (digits) return true;
  }
  return false;
}

Status walkAsRoot(const std::string& path, std::string* resolved) {
  Status walked = walkParts(path, resolved);
  // A name that ends in "/" names a folder; the open must still see that.
  if (walked.ok() && !path.empty() && path.back() == '/' && resolved->back() != '/') {
    resolved->push_back('/');
  }
  return walked;
}

}  // namespace plovix
