// Runs the built program as root over a tree another user controls: a
// root run reaches each of its files only through places no other user
// controls, and refuses any other way before it reads or writes through it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

// The other user: the BBS's, who owns its tree.
constexpr uid_t kOtherUser = 65534;
// What the root-only file holds; no message or log may show it.
constexpr const char* kSecret = "SECRET 1\n";

// One file of a run, reached through the link `link` in the folder bbs/.
struct FileKind {
  const char* name;
  const char* link;      // in bbs/
  const char* settings;  // the settings file, "@" standing for the link's path
  // How a run through a link of root's own ends: to the root-only file (an
  // include that holds no statement of Husky's is refused), and to a
  // missing file.
  int rootFileExit;
  int rootDanglingExit;
};

const FileKind kKinds[] = {
    {"output", "netfile.ctl", "fileareactl @\nmeccalist none\nasciilist none\n", 0, 0},
    {"number file", "numbers", "fileareactl none\nmeccalist none\nasciilist none\nnumberfile @\n",
     0, 0},
    {"log file", "plovix.log", "fileareactl none\nmeccalist none\nasciilist none\nlogfile @\n", 0,
     0},
    {"input", "ttick.cfg", "ttickcfg @\nfileareactl none\nmeccalist none\nasciilist none\n", 0, 1},
    {"include", "fileareas",
     "fidoconfig config\nfileareactl none\nmeccalist none\nasciilist none\n", 1, 1},
    {"old areas.toml", "areas.toml",
     "fileareactl none\nmeccalist none\nasciilist none\nngareas @\n", 0, 0},
};

// Who owns bbs/ and its link, and how bbs/ may be written.
struct Layout {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  uid_t linkOwner;
  bool refused;  // a root run refuses it
};

const Layout kLayouts[] = {
    {"folder of the BBS user", kOtherUser, kOtherUser, 0755, kOtherUser, true},
    {"folder its group may write", 0, kOtherUser, 0775, kOtherUser, true},
    {"shared sticky folder, another user's link", 0, 0, 01777, kOtherUser, true},
    {"root's folder, root's link", 0, 0, 0755, 0, false},
    {"folder group root may write, root's link", 0, 0, 0775, 0, false},
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Lays out root/ (the settings and what the run reads besides), bbs/ with
// the link and secret/ (root's alone) with the file the link leads to.
void layOut(const ScratchDirectory& dir, const FileKind& kind, const Layout& layout,
            bool dangling) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  for (const char* folder : {"root", "bbs", "secret"}) dir.makeDirectory(folder);
  ASSERT_EQ(::chmod(dir.pathOf("secret").c_str(), 0700), 0);
  dir.writeFile("secret/file", kSecret);
  std::string link = dir.pathOf("bbs/") + kind.link;
  dir.writeFile("root/plovix.cfg", replaceAll(kind.settings, "@", link));
  dir.writeFile("root/ttick.cfg", "Area AREA1 /srv/files/area1/ The first area\n");
  dir.writeFile("root/config", "Address 2:5020/1\ninclude " + link +
                                   "\nFileArea AREA1 /srv/files/area1/ -d \"One\"\n");
  std::string target = dir.pathOf(dangling ? "secret/new" : "secret/file");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), layout.linkOwner, layout.linkOwner), 0);
  ASSERT_EQ(::chown(dir.pathOf("bbs").c_str(), layout.owner, layout.group), 0);
  ASSERT_EQ(::chmod(dir.pathOf("bbs").c_str(), layout.mode), 0);
}

// Whether the target of the link is as it was laid out.
void expectTargetUntouched(const ScratchDirectory& dir, const std::string& name) {
  EXPECT_EQ(dir.readFile("secret/file"), kSecret) << name;
  EXPECT_FALSE(dir.readFile("secret/new")) << name;
}

// Each of a run's files through another user's folder or link: a run as
// root stops with the message, touches and creates nothing there and tells
// nothing of what the link leads to; root's own places run as before.
TEST(RootPlaces, RootRunGoesOnlyThroughRootsPlaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const FileKind& kind : kKinds) {
    for (const Layout& layout : kLayouts) {
      for (bool dangling : {false, true}) {
        std::string name = std::string(kind.name) + ", " + layout.name +
                           (dangling ? ", dangling" : ", to a root-only file");
        ScratchDirectory dir;
        layOut(dir, kind, layout, dangling);
        ProgramRun run = dir.run({"-q"}, RunAs{"root", -1});
        if (!layout.refused) {
          EXPECT_EQ(run.err.find("refused as root"), std::string::npos) << name << "\n" << run.err;
          EXPECT_EQ(run.exitStatus, dangling ? kind.rootDanglingExit : kind.rootFileExit)
              << name << "\n"
              << run.err;
          continue;
        }
        EXPECT_EQ(run.err.find("SECRET"), std::string::npos) << name << "\n" << run.err;
        EXPECT_EQ(run.exitStatus, 1) << name << "\n" << run.err;
        EXPECT_NE(run.err.find(": refused as root: " + dir.pathOf("bbs")), std::string::npos)
            << name << "\n"
            << run.err;
        EXPECT_NE(run.err.find("for example systemctl enable --now plovix@"), std::string::npos)
            << name << "\n"
            << run.err;
        expectTargetUntouched(dir, name);
      }
    }
  }
}

// The same layout run by the folder's owner: the kernel decides what that
// user may do, as before (a log it cannot write is told and changes
// nothing else), and nothing speaks of root's rule.
TEST(RootPlaces, TheFoldersOwnerRunsAsTheKernelAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const FileKind& kind : kKinds) {
    for (bool dangling : {false, true}) {
      std::string name = std::string(kind.name) + (dangling ? ", dangling" : ", to a file");
      ScratchDirectory dir;
      layOut(dir, kind, kLayouts[0], dangling);
      ProgramRun run = dir.run({"-q"}, RunAs{"root", static_cast<int>(kOtherUser)});
      EXPECT_EQ(run.exitStatus, std::string(kind.link) == "plovix.log" ? 0 : 1) << name << "\n"
                                                                                << run.err;
      EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << name << "\n" << run.err;
      EXPECT_EQ(run.err.find("refused as root"), std::string::npos) << name << "\n" << run.err;
      expectTargetUntouched(dir, name);
    }
  }
}

// --check tells the refusal as the run would meet it, and --list-files
// names no folder past another user's place.
TEST(RootPlaces, CheckAndListFilesStopAtAnotherUsersPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ScratchDirectory dir;
  layOut(dir, kKinds[0], kLayouts[0], false);
  ProgramRun check = dir.run({"--check"}, RunAs{"root", -1});
  EXPECT_EQ(check.exitStatus, 1) << check.out;
  EXPECT_NE(check.out.find("refused as root: " + dir.pathOf("bbs")), std::string::npos)
      << check.out;
  ProgramRun list = dir.run({"--list-files"}, RunAs{"root", -1});
  EXPECT_EQ(list.exitStatus, 1) << list.err;
  EXPECT_EQ(list.out.find(dir.pathOf("bbs")), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find(dir.pathOf("secret")), std::string::npos) << list.out;
  EXPECT_NE(list.err.find("refused as root"), std::string::npos) << list.err;
  expectTargetUntouched(dir, "check");
}

}  // namespace
}  // namespace plovix
