// The real environment in a scratch folder: what it finds at an output's
// name, how it stages, swaps, copies and cleans up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/posix_background_sync.h"
#include "os/posix_env.h"
#include "os/posix_files.h"
#include "os/process.h"
#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

ino_t inodeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The scratch folder's own path, links resolved, as the environment tells it.
std::string realFolder(const ScratchDirectory& dir) {
  char* real = ::realpath(dir.path().c_str(), nullptr);
  std::string path = real;
  std::free(real);
  return path;
}

TEST(PosixEnv, InspectsWhatStandsAtAnOutputName) {
  ScratchDirectory dir;
  PosixEnv env;
  const std::string folder = realFolder(dir);
  dir.writeFile("old.ctl", "old");
  dir.makeDirectory("sub");
  ASSERT_EQ(::mkfifo(dir.pathOf("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("old.ctl", dir.pathOf("link.ctl").c_str()), 0);
  ASSERT_EQ(::symlink("sub/new.ctl", dir.pathOf("dangling.ctl").c_str()), 0);
  ASSERT_EQ(::symlink("loop.ctl", dir.pathOf("loop.ctl").c_str()), 0);
  ASSERT_EQ(::link(dir.pathOf("old.ctl").c_str(), dir.pathOf("second.ctl").c_str()), 0);

  struct Case {
    std::string name;
    std::string reason;  // empty: inspected
    OutputPlace::Kind kind;
    std::string path;
  };
  const Case cases[] = {
      {dir.pathOf("new.ctl"), "", OutputPlace::Kind::kMissing, folder + "/new.ctl"},
      {dir.pathOf("old.ctl"), "", OutputPlace::Kind::kRegular, folder + "/old.ctl"},
      {dir.pathOf("link.ctl"), "", OutputPlace::Kind::kRegular, folder + "/old.ctl"},
      {dir.pathOf("dangling.ctl"), "", OutputPlace::Kind::kMissing, folder + "/sub/new.ctl"},
      {dir.pathOf("pipe"), "", OutputPlace::Kind::kStream, folder + "/pipe"},
      {dir.pathOf("sub"), "Is a directory", OutputPlace::Kind::kMissing, ""},
      {dir.pathOf("new/"), "Is a directory", OutputPlace::Kind::kMissing, ""},
      {dir.pathOf("nodir/new.ctl"), "No such file or directory", OutputPlace::Kind::kMissing, ""},
      {dir.pathOf("loop.ctl"), "Too many levels of symbolic links", OutputPlace::Kind::kMissing,
       ""},
      {"", "No such file or directory", OutputPlace::Kind::kMissing, ""},
  };
  for (const Case& c : cases) {
    OutputPlace place;
    Status status = env.inspectOutput(c.name, &place);
    EXPECT_EQ(status.reason(), c.reason) << c.name;
    if (!status.ok()) continue;
    EXPECT_EQ(place.kind, c.kind) << c.name;
    EXPECT_EQ(place.path, c.path) << c.name;
    EXPECT_EQ(place.descriptor, -1) << c.name;
  }

  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput(dir.pathOf("second.ctl"), &place).ok());
  EXPECT_EQ(place.links, 2u);
  EXPECT_TRUE(place.folderWrite.ok());
  EXPECT_FALSE(place.mountRoot);
}

// A name of a descriptor of the process is that descriptor, whatever file
// it leads to: /dev/stderr redirected to a log must not replace the log.
TEST(PosixEnv, NamesOfDescriptorsAreTheDescriptors) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("log", "");
  int fd = ::open(dir.pathOf("log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  for (const std::string& name :
       {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd)}) {
    OutputPlace place;
    ASSERT_TRUE(env.inspectOutput(name, &place).ok()) << name;
    EXPECT_EQ(place.kind, OutputPlace::Kind::kStream) << name;
    EXPECT_EQ(place.descriptor, fd) << name;
    std::unique_ptr<OpenFile> stream;
    ASSERT_TRUE(env.openStream(place, &stream).ok()) << name;
    EXPECT_TRUE(stream->write("line\n", 5).ok());
    EXPECT_TRUE(stream->close().ok());
  }
  ::close(fd);
  EXPECT_EQ(dir.readFile("log"), "line\nline\n");
  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput("/dev/stderr", &place).ok());
  EXPECT_EQ(place.descriptor, 2);
  EXPECT_EQ(env.inspectOutput("/proc/self/fd/999", &place).reason(), "Bad file descriptor");
}

// Only a descriptor the run was started with is an output: one the run
// opened itself (they all close on exec) is one of its own files, which an
// output named after it would write into.
TEST(PosixEnv, NameOfADescriptorTheRunOpenedIsNoOutput) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("staged", "");
  int own = ::open(dir.pathOf("staged").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(own, 0);
  OutputPlace place;
  EXPECT_EQ(env.inspectOutput("/proc/self/fd/" + std::to_string(own), &place).reason(),
            "Bad file descriptor");
  ::close(own);
  EXPECT_EQ(dir.readFile("staged"), "");
}

TEST(PosixEnv, SocketAndFifoWithoutReaderFailAtOnce) {
  ScratchDirectory dir;
  PosixEnv env;
  ASSERT_EQ(::mkfifo(dir.pathOf("pipe").c_str(), 0600), 0);
  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput(dir.pathOf("pipe"), &place).ok());
  EXPECT_TRUE(place.fifo);
  std::unique_ptr<OpenFile> stream;
  EXPECT_EQ(env.openStream(place, &stream).reason(), "no process reads this FIFO");
  // With a reader it opens, and writes block again as for any stream.
  int reader = ::open(dir.pathOf("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(env.openStream(place, &stream).ok());
  ::close(reader);

  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::string path = dir.pathOf("sock");
  if (path.size() >= sizeof address.sun_path) GTEST_SKIP() << "scratch path too long";
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(env.inspectOutput(path, &place).reason(), "No such device or address");
  ::close(sock);
}

// A staged file is invisible until it gets its name; the swap puts it in
// place and keeps the old file under the staged name until it is removed.
TEST(PosixEnv, StagesSwapsAndRemoves) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("out.ctl", "old");
  ASSERT_EQ(::chmod(dir.pathOf("out.ctl").c_str(), 0640), 0);
  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput(dir.pathOf("out.ctl"), &place).ok());
  std::unique_ptr<StagedFile> staged;
  ASSERT_TRUE(env.stage(place.folder, "out.ctl", StagedUse::kDurable, &staged).ok());
  EXPECT_TRUE(staged->write("new", 3).ok());
  ASSERT_TRUE(staged->giveAttributesOf(place).ok());
  ASSERT_TRUE(staged->sync().ok());
  std::string temporary;
  ASSERT_TRUE(staged->giveName(&temporary).ok());
  EXPECT_EQ(temporary.substr(0, place.folder.size() + 10), place.folder + "/.out.ctl.");
  ASSERT_TRUE(staged->close().ok());
  bool unsupported = false;
  Status swapped = env.exchange(temporary, place.path, &unsupported);
  if (unsupported) GTEST_SKIP() << "this file system cannot swap";
  ASSERT_TRUE(swapped.ok()) << swapped.reason();
  EXPECT_EQ(dir.readFile("out.ctl"), "new");
  EXPECT_EQ(readFileBytes(temporary), "old");
  struct stat info;
  ASSERT_EQ(::stat(dir.pathOf("out.ctl").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_TRUE(env.remove(temporary).ok());
  staged.reset();
  EXPECT_EQ(dir.entries(), Names{"out.ctl"});
}

// A staged file that is dropped leaves nothing behind, named or not.
TEST(PosixEnv, DroppedStagedFileLeavesNothing) {
  ScratchDirectory dir;
  PosixEnv env;
  std::unique_ptr<StagedFile> staged;
  ASSERT_TRUE(env.stage(realFolder(dir), "out.ctl", StagedUse::kDurable, &staged).ok());
  EXPECT_TRUE(staged->write("new", 3).ok());
  std::string temporary;
  ASSERT_TRUE(staged->giveName(&temporary).ok());
  EXPECT_EQ(dir.entries().size(), 1u);
  staged.reset();
  EXPECT_EQ(dir.entries(), Names{});
}

// The pieces of this process's memory that overlap [begin, end), each with
// whether it is marked for large pages; empty when /proc cannot tell.
struct MemoryPiece {
  uintptr_t begin;
  uintptr_t end;
  bool largePages;
};
std::vector<MemoryPiece> memoryPieces(uintptr_t begin, uintptr_t end) {
  std::vector<MemoryPiece> pieces;
  std::optional<std::string> maps = readFileBytes("/proc/self/smaps");
  if (!maps) return pieces;
  size_t at = 0;
  bool inside = false;
  while (at < maps->size()) {
    size_t next = maps->find('\n', at);
    if (next == std::string::npos) next = maps->size();
    std::string line = maps->substr(at, next - at);
    at = next + 1;
    unsigned long from = 0;
    unsigned long to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > 17) {
      inside = from < end && to > begin;
      if (inside) pieces.push_back(MemoryPiece{from, to, false});
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      pieces.back().largePages = (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return pieces;
}

// The large-page hint marks the whole large pages inside the range it is
// given and nothing around it: the memory next to a buffer is not the
// buffer's to mark.
TEST(PosixEnv, LargePageHintMarksOnlyWholePagesInsideItsRange) {
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  constexpr size_t kRegion = 6 * kLarge;
  const struct {
    size_t offset;
    size_t size;
  } cases[] = {{4096, kRegion - 8192}, {12345, 3 * kLarge}, {0, kLarge - 1}, {100, 0}};
  bool marksAtAll = false;
  for (const auto& c : cases) {
    void* region =
        ::mmap(nullptr, kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    uintptr_t base = reinterpret_cast<uintptr_t>(region);
    preferLargePages(reinterpret_cast<char*>(region) + c.offset, c.size);
    uintptr_t first = (base + c.offset + kLarge - 1) / kLarge * kLarge;
    uintptr_t last = (base + c.offset + c.size) / kLarge * kLarge;
    std::vector<MemoryPiece> pieces = memoryPieces(base, base + kRegion);
    ::munmap(region, kRegion);
    if (pieces.empty()) GTEST_SKIP() << "no /proc/self/smaps here";
    uintptr_t marked = 0;
    for (const MemoryPiece& piece : pieces) {
      if (!piece.largePages) continue;
      EXPECT_GE(piece.begin, first) << "offset " << c.offset;
      EXPECT_LE(piece.end, last) << "offset " << c.offset;
      marked += piece.end - piece.begin;
    }
    // Where the system has large pages, all of them inside are marked.
    if (marked > 0) {
      marksAtAll = true;
      EXPECT_EQ(marked, last - first) << "offset " << c.offset;
    }
  }
  if (!marksAtAll) GTEST_SKIP() << "no large pages here";
}

// A run's staged file larger than the background sync's step keeps every
// byte whether it is synced and named or dropped while a sync may still be
// in flight; a rehearsal's, never synced on the way, as well.
TEST(PosixEnv, LargeStagedFilesKeepTheirContentAroundBackgroundSyncs) {
  ScratchDirectory dir;
  PosixEnv env;
  std::string line(1000, 'x');
  line.back() = '\n';
  const size_t kLines = 20 * 1024;  // 20 MB: one background sync
  for (StagedUse use : {StagedUse::kDurable, StagedUse::kTransient}) {
    std::unique_ptr<StagedFile> staged;
    ASSERT_TRUE(env.stage(realFolder(dir), "out.ctl", use, &staged).ok());
    for (size_t i = 0; i < kLines; ++i) ASSERT_TRUE(staged->write(line.data(), line.size()).ok());
    ASSERT_TRUE(staged->sync().ok());
    std::string temporary;
    ASSERT_TRUE(staged->giveName(&temporary).ok());
    std::optional<std::string> bytes = readFileBytes(temporary);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), kLines * line.size());
    EXPECT_EQ(bytes->find_first_not_of(line), std::string::npos);
    staged.reset();
    EXPECT_EQ(dir.entries(), Names{});
  }
  std::unique_ptr<StagedFile> dropped;
  ASSERT_TRUE(env.stage(realFolder(dir), "out.ctl", StagedUse::kDurable, &dropped).ok());
  for (size_t i = 0; i < kLines; ++i) ASSERT_TRUE(dropped->write(line.data(), line.size()).ok());
  dropped.reset();
  EXPECT_EQ(dir.entries(), Names{});
}

// A background sync that fails tells its error when it is waited for, and
// once only: a pipe cannot be synced.
TEST(PosixEnv, BackgroundSyncTellsItsFailureOnce) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    BackgroundSync sync(ends[1]);
    EXPECT_TRUE(sync.finish().ok());  // none in flight
    EXPECT_TRUE(sync.start().ok());
    EXPECT_EQ(sync.finish().reason(), "Invalid argument");
    EXPECT_TRUE(sync.finish().ok());
    EXPECT_TRUE(sync.start().ok());
  }  // waits for the last one before the pipe is closed
  ::close(ends[0]);
  ::close(ends[1]);
}

// A staged file is handed to the system in writes that end on a block
// boundary of the file, so that no write adds to a page the disk may be
// writing; a line larger than the buffer goes out whole and the next writes
// find the boundary again. Only the last write ends anywhere.
TEST(PosixEnv, StagedFileWritesEndOnBlockBoundaries) {
  constexpr off_t kBlock = 64 * 1024;
  ScratchDirectory dir;
  PosixEnv env;
  std::unique_ptr<StagedFile> staged;
  ASSERT_TRUE(env.stage(realFolder(dir), "out.ctl", StagedUse::kDurable, &staged).ok());
  int fd = static_cast<PosixStagedFile*>(staged.get())->descriptor();
  std::string expected;
  for (size_t i = 0; expected.size() < 3 * 1024 * 1024; ++i) {
    // Lines of uneven sizes, one of them far larger than the buffer.
    size_t size = i == 40 ? 300 * 1024 + 7 : 100 + i * 37 % 3000;
    std::string line(size, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(staged->write(line.data(), line.size()).ok());
    expected += line;
    struct stat info;
    ASSERT_EQ(::fstat(fd, &info), 0);
    // The large line's own writes may end anywhere.
    if (i != 40) {
      EXPECT_EQ(info.st_size % kBlock, 0) << "line " << i << ": " << info.st_size;
    }
  }
  ASSERT_TRUE(staged->sync().ok());
  std::string temporary;
  ASSERT_TRUE(staged->giveName(&temporary).ok());
  EXPECT_TRUE(readFileBytes(temporary) == expected);
}

// A copy keeps the file itself: its inode, its other names.
TEST(PosixEnv, CopyKeepsTheInodeAndMakesAMissingFile) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("out.ctl", "a much longer old content");
  ASSERT_EQ(::link(dir.pathOf("out.ctl").c_str(), dir.pathOf("other.ctl").c_str()), 0);
  ino_t inode = inodeOf(dir.pathOf("out.ctl"));
  for (const std::string name : {"out.ctl", "new.ctl"}) {
    OutputPlace place;
    ASSERT_TRUE(env.inspectOutput(dir.pathOf(name), &place).ok());
    std::unique_ptr<StagedFile> staged;
    ASSERT_TRUE(env.stage(env.temporaryFolder(), name, StagedUse::kDurable, &staged).ok());
    EXPECT_TRUE(staged->write("new", 3).ok());
    ASSERT_TRUE(staged->flush().ok());
    bool began = false;
    ASSERT_TRUE(env.copyInto(staged.get(), place, &began).ok()) << name;
    EXPECT_EQ(dir.readFile(name), "new") << name;
  }
  EXPECT_EQ(inodeOf(dir.pathOf("out.ctl")), inode);
  EXPECT_EQ(dir.readFile("other.ctl"), "new");
}

// The paths of `found`, and whether each could be removed.
Names pathsOf(const std::vector<Leftover>& found) {
  Names paths;
  for (const Leftover& leftover : found) {
    paths.push_back(leftover.path + (leftover.removal.ok() ? "" : " " + leftover.removal.reason()));
  }
  return paths;
}

// Only a file of Plovix's own name form and mark that no run holds, and
// this user's (for root in a folder only root may write: any user's, as a
// run as root gives its files their outputs' owners), is a leftover; every
// other file beside an output stays, whatever its name.
TEST(PosixEnv, RemovesOnlyItsOwnLeftoversNoRunHolds) {
  struct Case {
    const char* name;
    bool marked;
    bool foreign;  // owned by another user (only where the test may give it one)
    bool held;     // another run holds its lock
    bool removed;  // in a folder others may write; in root's own a foreign file goes too
  };
  const Case cases[] = {
      {".out.ctl.plovix-AbC123", true, false, false, true},
      {".out.ctl.plovix-Unmark", false, false, false, false},
      {".out.ctl.plovix-Foreig", true, true, false, false},
      {".out.ctl.plovix-Held01", true, false, true, false},
      {".out.ctl.plovix-Ab.123", true, false, false, false},
      {".out.ctl.plovix-AbC1234", true, false, false, false},
      {".out.ctl.AbC123", true, false, false, false},
      {".out.ctl.backup", true, false, false, false},
      {".out.ctl.before", true, false, false, false},
      {".out.ctl.2024-1", true, false, false, false},
      {".out.ctl~", true, false, false, false},
      {"out.ctl.plovix-AbC123", true, false, false, false},
      {".other.ctl.plovix-AbC123", true, false, false, false},
  };
  bool root = ::geteuid() == 0;
  // The scratch folder: root's alone, or one every user may write (sticky,
  // as a run as root goes through no other).
  for (mode_t folderMode : {0755, 01777}) {
    ScratchDirectory dir;
    PosixEnv env;
    ASSERT_EQ(::chmod(dir.path().c_str(), folderMode), 0);
    bool rootsOwn = root && folderMode == 0755;
    dir.writeFile("out.ctl", "old");
    bool xattrs = true;
    std::vector<int> held;
    Names expected;
    Names remaining;
    for (const Case& c : cases) {
      if (c.foreign && !root) continue;
      dir.writeFile(c.name, "left");
      std::string path = dir.pathOf(c.name);
      if (c.marked && ::setxattr(path.c_str(), "user.plovix.staged", "1", 1, 0) != 0) {
        xattrs = false;
      }
      if (c.foreign) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      }
      if (c.held) {
        held.push_back(::open(path.c_str(), O_RDONLY));
        ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
      }
      bool removed = c.removed || (c.foreign && rootsOwn);
      (removed ? expected : remaining).push_back(c.name);
    }
    OutputPlace place;
    ASSERT_TRUE(env.inspectOutput(dir.pathOf("out.ctl"), &place).ok());
    Names listed;
    for (const std::string& name : expected) listed.push_back(place.folder + "/" + name);
    std::sort(listed.begin(), listed.end());
    auto sorted = [](Names names) {
      std::sort(names.begin(), names.end());
      return names;
    };
    if (xattrs) {
      // Without attributes an unmarked file cannot be told apart: not tested.
      EXPECT_EQ(sorted(pathsOf(env.removeLeftovers(place, false))), listed) << folderMode;
      EXPECT_EQ(dir.entries().size(), remaining.size() + expected.size() + 1) << folderMode;
      EXPECT_EQ(sorted(pathsOf(env.removeLeftovers(place, true))), listed) << folderMode;
      remaining.push_back("out.ctl");
      EXPECT_EQ(dir.entries(), sorted(remaining)) << folderMode;
    }
    for (int fd : held) ::close(fd);
  }
}

// A leftover whose removal fails is found all the same, with the reason,
// and stays.
TEST(PosixEnv, LeftoverThatCannotBeRemovedIsToldWhy) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("out.ctl", "old");
  dir.makeDirectory("sub");
  dir.writeFile("sub/out.ctl", "old");
  dir.writeFile("sub/.out.ctl.plovix-Kept01", "left");
  std::string path = dir.pathOf("sub/.out.ctl.plovix-Kept01");
  if (::setxattr(path.c_str(), "user.plovix.staged", "1", 1, 0) != 0) {
    GTEST_SKIP() << "no extended attributes here";
  }
  // A folder the user may not write; root is kept out by a read-only bind
  // mount of it.
  std::string sub = dir.pathOf("sub");
  bool mounted = false;
  if (::geteuid() == 0) {
    mounted = std::system(("mount --bind '" + sub + "' '" + sub + "' 2>/dev/null && mount -o " +
                           "remount,bind,ro '" + sub + "' 2>/dev/null")
                              .c_str()) == 0;
    if (!mounted) {
      std::system(("umount '" + sub + "' 2>/dev/null").c_str());
      GTEST_SKIP() << "a read-only bind mount cannot be made here";
    }
  } else {
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  }
  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput(dir.pathOf("sub/out.ctl"), &place).ok());
  std::string reason = mounted ? " Read-only file system" : " Permission denied";
  EXPECT_EQ(pathsOf(env.removeLeftovers(place, true)),
            (Names{place.folder + "/.out.ctl.plovix-Kept01" + reason}));
  EXPECT_TRUE(dir.readFile("sub/.out.ctl.plovix-Kept01").has_value());
  if (mounted) {
    std::system(("umount '" + sub + "'").c_str());
  } else {
    ::chmod(sub.c_str(), 0755);
  }
}

// A staged file carries the mark from its making, through its naming for
// the commit, so that whatever moment a run stops at, the next run knows it
// for Plovix's; named and still held, another run leaves it alone.
TEST(PosixEnv, StagedFileIsMarkedFromItsMakingThroughItsNaming) {
  ScratchDirectory dir;
  PosixEnv env;
  std::unique_ptr<StagedFile> staged;
  ASSERT_TRUE(env.stage(realFolder(dir), "out.ctl", StagedUse::kDurable, &staged).ok());
  int fd = static_cast<PosixStagedFile*>(staged.get())->descriptor();
  char value[4];
  bool marked = ::fgetxattr(fd, "user.plovix.staged", value, sizeof value) >= 0;
  if (!marked && errno == EOPNOTSUPP) {
    GTEST_SKIP() << "no extended attributes here";
  }
  EXPECT_TRUE(marked);
  std::string path;
  ASSERT_TRUE(staged->giveName(&path).ok());
  EXPECT_EQ(path.find(realFolder(dir) + "/.out.ctl.plovix-"), 0u) << path;
  EXPECT_GE(::getxattr(path.c_str(), "user.plovix.staged", value, sizeof value), 0);
  // Still held: another run would leave it alone.
  int other = ::open(path.c_str(), O_RDONLY);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  // The mark is put on and taken off an output by its name.
  dir.writeFile("out.ctl", "old");
  std::string output = dir.pathOf("out.ctl");
  ASSERT_TRUE(env.setStagedMark(output, true).ok());
  EXPECT_GE(::getxattr(output.c_str(), "user.plovix.staged", value, sizeof value), 0);
  ASSERT_TRUE(env.setStagedMark(output, false).ok());
  EXPECT_LT(::getxattr(output.c_str(), "user.plovix.staged", value, sizeof value), 0);
  EXPECT_TRUE(env.setStagedMark(output, false).ok());
}

// The lock of the output folders: a second lock of a shared folder waits
// and fails while the first holds it, the lock file is this user's alone
// (a reader cannot open it to hold it), a look makes none, and a lock file
// removed during the run is no lock any more.
TEST(PosixEnv, OutputFoldersLockTakesTurnsAndIsOurOwn) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.makeDirectory("a");
  dir.makeDirectory("b");
  std::string a = realFolder(dir) + "/a";
  std::string b = realFolder(dir) + "/b";
  std::unique_ptr<OutputLock> look;
  EXPECT_EQ(env.lockFolders({a}, 0, false, &look).outcome, LockOutcome::kHeld);
  EXPECT_FALSE(dir.readFile("a/.plovix.lock")) << "a look makes no lock file";
  std::unique_ptr<OutputLock> first;
  ASSERT_EQ(env.lockFolders({b, a}, 0, true, &first).outcome, LockOutcome::kHeld);
  struct stat info;
  ASSERT_EQ(::stat(dir.pathOf("a/.plovix.lock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  std::unique_ptr<OutputLock> second;
  LockResult busy = env.lockFolders({a}, 0, true, &second);
  EXPECT_EQ(busy.outcome, LockOutcome::kBusy);
  EXPECT_EQ(busy.folder, a);
  EXPECT_TRUE(first->stillHeld().ok());
  first.reset();
  EXPECT_EQ(env.lockFolders({a}, 0, true, &second).outcome, LockOutcome::kHeld);
  ASSERT_EQ(::unlink(dir.pathOf("a/.plovix.lock").c_str()), 0);
  EXPECT_FALSE(second->stillHeld().ok());
  // A folder that takes no lock file is told; the others are still locked.
  ASSERT_EQ(::unlink(dir.pathOf("b/.plovix.lock").c_str()), 0);
  dir.makeDirectory("b/.plovix.lock");
  std::unique_ptr<OutputLock> third;
  LockResult unlockable = env.lockFolders({a, b}, 0, true, &third);
  EXPECT_EQ(unlockable.outcome, LockOutcome::kUnlockable);
  EXPECT_EQ(unlockable.folder, b);
  ASSERT_TRUE(third);
  std::unique_ptr<OutputLock> fourth;
  EXPECT_EQ(env.lockFolders({a}, 0, true, &fourth).outcome, LockOutcome::kBusy);
}

// The user's own attributes go with the content to the new file.
TEST(PosixEnv, UserAttributesGoToTheStagedFile) {
  ScratchDirectory dir;
  PosixEnv env;
  dir.writeFile("out.ctl", "old");
  if (::setxattr(dir.pathOf("out.ctl").c_str(), "user.origin", "bbs", 3, 0) != 0) {
    GTEST_SKIP() << "no user attributes on this file system";
  }
  OutputPlace place;
  ASSERT_TRUE(env.inspectOutput(dir.pathOf("out.ctl"), &place).ok());
  EXPECT_EQ(place.attributes, Names{"user.origin"});
  EXPECT_FALSE(place.otherAttributes);
  std::unique_ptr<StagedFile> staged;
  ASSERT_TRUE(env.stage(place.folder, "out.ctl", StagedUse::kDurable, &staged).ok());
  ASSERT_TRUE(staged->giveAttributesOf(place).ok());
  std::string temporary;
  ASSERT_TRUE(staged->giveName(&temporary).ok());
  char value[8] = {};
  EXPECT_EQ(::getxattr(temporary.c_str(), "user.origin", value, sizeof value), 3);
  EXPECT_EQ(std::string(value), "bbs");
}

TEST(PosixEnv, AppendsToALogOrFailsAtOnce) {
  ScratchDirectory dir;
  PosixEnv env;
  ASSERT_EQ(::mkfifo(dir.pathOf("pipe").c_str(), 0600), 0);
  dir.makeDirectory("sub");
  dir.writeFile("run.log", "first\n");
  struct Case {
    std::string name;
    std::string reason;  // empty: appended
  };
  const Case cases[] = {
      {dir.pathOf("run.log"), ""},
      {dir.pathOf("new.log"), ""},
      {dir.pathOf("pipe"), "No such device or address"},
      {dir.pathOf("sub"), "Is a directory"},
      {dir.pathOf("missing/run.log"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<LogFile> log;
    Status opened = env.openLog(c.name, &log);
    size_t written = 0;
    if (opened.ok()) opened = log->append("line\n", &written);
    EXPECT_EQ(opened.ok() ? "" : opened.reason(), c.reason) << c.name;
    EXPECT_EQ(written, opened.ok() ? 5u : 0u) << c.name;
  }
  EXPECT_EQ(dir.readFile("run.log"), "first\nline\n");
  EXPECT_EQ(dir.readFile("new.log"), "line\n");
  std::string stamp = env.localTimeStamp();
  EXPECT_EQ(stamp.size(), 25u) << stamp;
  EXPECT_EQ(stamp.substr(10, 1) + stamp.substr(22, 1), "T:") << stamp;
}

}  // namespace
}  // namespace plovix
