// A run that would empty the BBS, end to end with the built program: after
// a good run of 29 areas, an empty input, one cut to a quarter, a password
// file and binary bytes each leave every output as it was (same bytes, same
// inode), with one message and the log's line; --allow-drop and maxdrop 100
// let them through, a small drop runs as before, and --check tells it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/in_process_run.h"
#include "support/program_run.h"
#include "support/realistic_files.h"

namespace plovix {
namespace {

constexpr size_t kGoodAreas = 29;

// The files a run writes, each checked byte for byte and by inode.
const std::vector<std::string> kOutputs = {"netfile.ctl", "filearea.mec", "arealist.txt",
                                           "areas.toml", "numbers"};

constexpr std::string_view kOutputSettings =
    "fileareactl netfile.ctl\n"
    "meccalist   filearea.mec\n"
    "asciilist   arealist.txt\n"
    "ngareas     areas.toml\n"
    "numberfile  numbers\n"
    "logfile     run.log\n";

// What a password file given by mistake looks like.
constexpr std::string_view kPasswordFile =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n"
    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n";

// The areas `first` to `last` (counted from 1) of a hub's feed, as TTick or
// as Husky lists them.
std::string areaLines(bool husky, size_t first, size_t last) {
  std::string text;
  for (size_t i = first; i <= last; ++i) {
    char line[128];
    std::snprintf(line, sizeof line,
                  husky ? "FileArea AREA%02zu /files/area%02zu -d \"Files of area %zu\"\n"
                        : "Area AREA%02zu /files/area%02zu/ Files of area %zu\n",
                  i, i, i);
    text += line;
  }
  return text;
}

// One input of the run: TTick's file, or Husky's configuration with its
// areas in an include, as htick's sample has them.
struct Reader {
  const char* name;
  bool husky;
  std::string settings;
  std::string areasFile;  // the file that holds the areas
  std::string shownName;  // the input as the settings name it
};

const Reader kReaders[] = {
    {"TTick", false, "ttickcfg fileareas\n" + std::string(kOutputSettings), "fileareas",
     "fileareas"},
    {"Husky", true, "fidoconfig config\n" + std::string(kOutputSettings), "fileareas", "config"},
};

// Each output's bytes and inode.
struct Snapshot {
  std::map<std::string, std::optional<std::string>> bytes;
  std::map<std::string, ino_t> inodes;
  std::vector<std::string> entries;
};

Snapshot snapshot(const ScratchDirectory& dir) {
  Snapshot shot;
  for (const std::string& name : kOutputs) {
    shot.bytes[name] = dir.readFile(name);
    struct stat info {};
    shot.inodes[name] = ::stat(dir.pathOf(name).c_str(), &info) == 0 ? info.st_ino : 0;
  }
  shot.entries = dir.entries();
  return shot;
}

// A scratch directory after a good run of `kGoodAreas` areas.
void prepare(const ScratchDirectory& dir, const Reader& reader) {
  dir.writeFile("plovix.cfg", reader.settings);
  if (reader.husky) dir.writeFile("config", "address 2:5020/1\ninclude [configdir]fileareas\n");
  dir.writeFile(reader.areasFile, areaLines(reader.husky, 1, kGoodAreas));
  ProgramRun good = dir.run({"-q"});
  ASSERT_EQ(good.exitStatus, 0) << reader.name << good.err;
}

// The log's last `count` lines, each with its time and process id as
// "STAMP plovix[PID]".
std::string lastLogLines(const ScratchDirectory& dir, size_t count) {
  static const std::regex kStamp("^[0-9T:+-]+ plovix\\[[0-9]+\\]: ");
  std::string log = dir.readFile("run.log").value_or("");
  std::vector<std::string> lines;
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    lines.push_back(
        std::regex_replace(log.substr(start, end - start), kStamp,
                           "STAMP plovix[PID]: ", std::regex_constants::format_first_only));
    start = end + 1;
  }
  std::string last;
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
    last += lines[i] + "\n";
  }
  return last;
}

// "; gone: AREA09 108, ..." of the number file's areas `first` and later.
std::string goneNumbers(size_t first) {
  std::string gone;
  for (size_t i = first; i <= kGoodAreas; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "AREA%02zu %zu", i, 99 + i);
    gone += (gone.empty() ? "; gone: " : ", ") + std::string(entry);
  }
  return gone;
}

std::string fileAreaCount(const ScratchDirectory& dir) {
  std::string control = dir.readFile("netfile.ctl").value_or("");
  size_t count = 0;
  for (size_t at = control.find("FileArea "); at != std::string::npos;
       at = control.find("FileArea ", at + 1)) {
    if (at == 0 || control[at - 1] == '\n') ++count;
  }
  return std::to_string(count);
}

std::string emptyInput(bool) { return ""; }
// Cut inside the eighth line, as an include cut short: its area keeps its tag.
std::string quarterInput(bool husky) {
  std::string good = areaLines(husky, 1, kGoodAreas);
  return good.substr(0, good.size() / 4);
}
std::string passwordInput(bool) { return std::string(kPasswordFile); }
// Bytes of no text format, the same in every run of the test.
std::string binaryInput(bool) {
  std::string bytes;
  uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(state >> 24));
  }
  return bytes;
}
// What a crash can leave in a file whose size reached the disk first.
std::string zeroInput(bool) { return std::string(4096, '\0'); }

struct BadInput {
  const char* name;
  std::string (*bytes)(bool husky);
  // The areas TTick and Husky read from it; -1 where Husky refuses the
  // file before any area is counted (htick stops at a word it does not know).
  int areas[2];
};

const BadInput kBadInputs[] = {
    {"empty", emptyInput, {0, 0}},
    {"cut to a quarter", quarterInput, {8, 8}},
    {"a password file", passwordInput, {0, -1}},
    {"binary bytes", binaryInput, {0, -1}},
    {"zero bytes of a crash", zeroInput, {0, 0}},
};

TEST(RefusedDrop, AWrongInputAfterAGoodRunReplacesNothing) {
  for (const Reader& reader : kReaders) {
    for (const BadInput& input : kBadInputs) {
      std::string name = std::string(reader.name) + ", " + input.name;
      int areas = input.areas[reader.husky ? 1 : 0];
      ScratchDirectory dir;
      prepare(dir, reader);
      Snapshot before = snapshot(dir);
      dir.writeFile(reader.areasFile, input.bytes(reader.husky));

      ProgramRun run = dir.run({"-q"});
      EXPECT_EQ(run.exitStatus, 1) << name;
      Snapshot after = snapshot(dir);
      EXPECT_EQ(after.bytes, before.bytes) << name;
      EXPECT_EQ(after.inodes, before.inodes) << name;
      EXPECT_EQ(after.entries, before.entries) << name << ": nothing staged is left";
      if (areas < 0) {
        // Refused by the reader, as before: no drop is measured, and no
        // option lets it through.
        const std::string refusal =
            " is no keyword the library knows: it refuses the configuration\r\n";
        EXPECT_EQ(run.err.find("plovix: ./fileareas:1: "), 0u) << name << run.err;
        EXPECT_EQ(run.err.find(refusal), run.err.size() - refusal.size()) << name << run.err;
        EXPECT_EQ(run.err.find("where the outputs hold"), std::string::npos) << name;
        EXPECT_EQ(dir.run({"-q", "--allow-drop"}).exitStatus, 1) << name;
        dir.writeFile("plovix.cfg", reader.settings + "maxdrop 100\n");
        EXPECT_EQ(dir.run({"-q"}).exitStatus, 1) << name;
        EXPECT_EQ(snapshot(dir).bytes, before.bytes) << name;
        continue;
      }
      std::string counts =
          std::to_string(areas) + (areas == 1 ? " area" : " areas") + " where the outputs hold 29";
      std::string reason = counts + "; nothing replaced (maxdrop 50; --allow-drop for this run)";
      EXPECT_EQ(run.err, "plovix: " + reader.shownName + ": " + reason + "\r\n") << name;
      std::string dropped =
          std::to_string(kGoodAreas - static_cast<size_t>(areas)) + " of 29 areas";
      EXPECT_EQ(lastLogLines(dir, 2),
                "STAMP plovix[PID]: plovix.cfg: failed; " + std::to_string(areas) +
                    " areas; refused: " + dropped + " dropped (maxdrop 50)" +
                    goneNumbers(static_cast<size_t>(areas) + 1) +
                    "; netfile.ctl kept, filearea.mec kept, arealist.txt kept, areas.toml kept, "
                    "numbers kept; 0 findings\n"
                    "STAMP plovix[PID]: " +
                    reader.shownName + ": " + reason + "\n")
          << name;

      // --check foresees it with the same words, and a run with
      // --allow-drop as a warning.
      ProgramRun check = dir.run({"--check"});
      EXPECT_EQ(check.exitStatus, 1) << name;
      EXPECT_NE(check.out.find("\n" + reader.shownName + ": error: " + reason + "\n"),
                std::string::npos)
          << name << check.out;
      EXPECT_NE(check.out.find("\nResult: a run would fail.\n"), std::string::npos) << name;
      ProgramRun allowedCheck = dir.run({"--check", "--allow-drop"});
      EXPECT_EQ(allowedCheck.exitStatus, 0) << name << allowedCheck.out;
      EXPECT_NE(allowedCheck.out.find("\n" + reader.shownName + ": warning: " + counts +
                                      "; a run with --allow-drop replaces them (maxdrop 50)\n"),
                std::string::npos)
          << name << allowedCheck.out;
      EXPECT_EQ(snapshot(dir).bytes, before.bytes) << name;

      // Each way through replaces the outputs, and --allow-drop is logged.
      ProgramRun allowed = dir.run({"-q", "--allow-drop"});
      EXPECT_EQ(allowed.exitStatus, 0) << name << allowed.err;
      EXPECT_EQ(allowed.err, "") << name;
      EXPECT_EQ(fileAreaCount(dir), std::to_string(areas)) << name;
      EXPECT_NE(lastLogLines(dir, 1).find(": done; " + std::to_string(areas) +
                                          " areas; let through by --allow-drop: " + dropped +
                                          " dropped; gone:"),
                std::string::npos)
          << name << lastLogLines(dir, 1);

      dir.writeFile(reader.areasFile, areaLines(reader.husky, 1, kGoodAreas));
      ASSERT_EQ(dir.run({"-q"}).exitStatus, 0) << name;
      dir.writeFile(reader.areasFile, input.bytes(reader.husky));
      dir.writeFile("plovix.cfg", reader.settings + "maxdrop 100\n");
      ProgramRun unlimited = dir.run({"-q"});
      EXPECT_EQ(unlimited.exitStatus, 0) << name << unlimited.err;
      EXPECT_EQ(fileAreaCount(dir), std::to_string(areas)) << name;
    }
  }
}

// Up to 5 areas may always go, and more as long as they are at most
// maxdrop per cent of the old ones; one more is refused.
TEST(RefusedDrop, DropsWithinTheLimitRunAsBefore) {
  struct Case {
    const char* name;
    std::string settingsTail;
    size_t kept;  // of the 29 areas
    bool refused;
  };
  const Case cases[] = {
      {"5 of 29 gone", "", 24, false},
      {"6 of 29 gone, a fifth", "", 23, false},
      {"14 of 29 gone, under half", "", 15, false},
      {"15 of 29 gone, over half", "", 14, true},
      {"6 of 29 gone with maxdrop 20", "maxdrop 20\n", 23, true},
      {"6 of 29 gone with maxdrop 0", "maxdrop 0\n", 23, true},
      {"5 of 29 gone with maxdrop 0", "maxdrop 0\n", 24, false},
      {"all gone with maxdrop 100", "maxdrop 100\n", 0, false},
      {"an unreadable maxdrop is 50", "maxdrop half\n", 14, true},
  };
  for (const Reader& reader : kReaders) {
    for (const Case& c : cases) {
      std::string name = std::string(reader.name) + ", " + c.name;
      ScratchDirectory dir;
      prepare(dir, reader);
      Snapshot before = snapshot(dir);
      dir.writeFile("plovix.cfg", reader.settings + c.settingsTail);
      dir.writeFile(reader.areasFile, areaLines(reader.husky, 1, c.kept));
      ProgramRun run = dir.run({"-q"});
      EXPECT_EQ(run.exitStatus, c.refused ? 1 : 0) << name << run.err;
      if (c.refused) {
        EXPECT_EQ(snapshot(dir).bytes, before.bytes) << name;
        EXPECT_NE(run.err.find(" areas where the outputs hold 29; nothing replaced"),
                  std::string::npos)
            << name << run.err;
      } else {
        EXPECT_EQ(fileAreaCount(dir), std::to_string(c.kept)) << name;
        EXPECT_EQ(lastLogLines(dir, 1).find("dropped"), std::string::npos) << name;
      }
    }
  }
}

// What the outputs publish now is the old control file's count where it is
// a regular file, else the division's tables in the old areas file, else
// nothing: the number file keeps gone tags, so it measures nothing.
TEST(RefusedDrop, TheOldCountComesFromTheControlFileElseTheAreasFile) {
  const std::string sysopAreas =
      "[[division]]\nkey = \"mine\"\n\n[[area]]\nname = \"s1\"\ndivision = \"mine\"\n\n"
      "[[area]]\nname = \"s2\"\ndivision = \"mine\"\n";
  struct Case {
    const char* name;
    std::string outputs;         // the settings' output lines but the log
    bool deleteControlFile;      // removed between the good run and the empty one
    std::string extraAreasFile;  // a sysop's tables put before the good run
    std::string message;         // on standard error; empty: the run goes through
  };
  const std::string refused =
      "plovix: fileareas: 0 areas where the outputs hold 29; nothing replaced (maxdrop 50; "
      "--allow-drop for this run)\r\n";
  const Case cases[] = {
      {"the control file", "fileareactl netfile.ctl\nmeccalist none\nasciilist none\n", false, "",
       refused},
      {"the areas file, with the control file off",
       "fileareactl none\nmeccalist none\nasciilist none\nngareas areas.toml\n", false, "",
       refused},
      {"the areas file, with the control file a device",
       "fileareactl /dev/null\nmeccalist none\nasciilist none\nngareas areas.toml\n", false, "",
       refused},
      {"the areas file, with the control file gone",
       "fileareactl netfile.ctl\nmeccalist none\nasciilist none\nngareas areas.toml\n", true, "",
       refused},
      {"the areas file's own division alone",
       "fileareactl none\nmeccalist none\nasciilist none\nngareas areas.toml\n", false, sysopAreas,
       refused},
      {"nothing but the lists",
       "fileareactl none\nmeccalist filearea.mec\nasciilist arealist.txt\n", false, "", ""},
      {"nothing but the number file",
       "fileareactl none\nmeccalist none\nasciilist none\nnumberfile numbers\n", false, "", ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "ttickcfg fileareas\n" + c.outputs);
    if (!c.extraAreasFile.empty()) dir.writeFile("areas.toml", c.extraAreasFile);
    dir.writeFile("fileareas", areaLines(false, 1, kGoodAreas));
    ASSERT_EQ(dir.run({"-q"}).exitStatus, 0) << c.name;
    if (c.deleteControlFile) std::remove(dir.pathOf("netfile.ctl").c_str());
    Snapshot before = snapshot(dir);
    dir.writeFile("fileareas", "");
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, c.message.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(run.err, c.message) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(snapshot(dir).bytes, before.bytes) << c.name;
    }
  }
}

// An old control file that cannot be read leaves nothing to compare with:
// the run stops before it replaces anything, as for an areas file; with the
// check off it is not read at all.
TEST(RefusedDrop, AnOldControlFileThatCannotBeReadStopsTheRun) {
  for (const char* maxDrop : {"", "maxdrop 100\r\n"}) {
    FakeFileSystem files = realisticFiles();
    files.files["plovix.cfg"].bytes += maxDrop;
    files.files["netfile.ctl"].bytes = "FileArea 1\r\nEnd FileArea\r\n\r\n";
    files.files["netfile.ctl"].failReadsFrom = 5;
    InProcessRun run = runInProcess(&files);
    bool checked = *maxDrop == '\0';
    EXPECT_EQ(run.exitStatus, checked ? 1 : 0) << maxDrop << run.err;
    EXPECT_EQ(run.err.find("Kann Ausgabedatei netfile.ctl nicht oeffnen!\r\n"
                           "plovix: netfile.ctl: Input/output error\r\n") != std::string::npos,
              checked)
        << maxDrop << run.err;
    EXPECT_EQ(files.files["netfile.ctl"].bytes == "FileArea 1\r\nEnd FileArea\r\n\r\n", checked)
        << maxDrop;
  }
  FakeFileSystem files = realisticFiles();
  files.files["netfile.ctl"].failReadsFrom = 0;
  InProcessRun check = runInProcess(&files, {"--check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.out.find("\n  control file    netfile.ctl: cannot be read: Input/output error\n"),
            std::string::npos)
      << check.out;
}

}  // namespace
}  // namespace plovix
