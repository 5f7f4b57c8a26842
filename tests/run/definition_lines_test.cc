// Runs the built program, and --check, on TTick lines whose text once
// reached into another definition: a description cut at its room, a long
// line passed over, an Area line without a tag, a line that ends after its
// path. Each definition is one line, so a hub's text defines no area.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

// What a hostile hub puts behind its description, and a sysop's line that
// would define it.
constexpr std::string_view kPlanted = "Area PASSWD /etc/ -x Sysop goodies";

struct DefinitionCase {
  const char* name;
  std::string input;
  Names downloads;  // the download lines of the control file, in order
  Names findings;   // every finding line of --check
};

std::vector<DefinitionCase> definitionCases() {
  const std::string planted(kPlanted);
  const std::string hubText(97, 'h');
  const std::string next = "Area NEXT /srv/files/next/ Next files\r\n";
  return {
      {"hub's description of 97 with an Area in its tail",
       "Area HUB /srv/files/hub/ " + hubText + planted + "\r\n" + next,
       {"/srv/files/hub", "/srv/files/next"},
       {"ttick.cfg:1: note: description of \"HUB\" is cut to 97 characters; the 34 after them "
        "are dropped and define no area: \"" +
            planted + "\"",
        "ttick.cfg:1: note: control-file block of \"HUB\" has a line of 134 characters; the "
        "classic control-file compiler reads at most 119"}},
      {"comment of 254 with an Area in its tail",
       "; " + std::string(253, 'c') + planted + "\r\n" + next,
       {"/srv/files/next"},
       {"ttick.cfg:1: note: line passed over has 288 characters after its first word, more than "
        "254; all of them are passed over, and an Area among them defines no area"}},
      {"Area alone on its line",
       "Area\r\nPASSWD /etc/ -x Sysop goodies\r\n" + next,
       {"/srv/files/next"},
       {"ttick.cfg:1: warning: Area line without a tag defines no area; a tag on the next line "
        "does not count"}},
      {"Area line ending after its path, then a definition",
       "Area HUB /srv/files/hub/\r\n" + next,
       {"/srv/files/hub", "/srv/files/next"},
       {}},
  };
}

// What follows `front` on each line of `text` that starts with it, the
// line end left off.
Names afterEach(const std::string& text, const std::string& front) {
  Names tails;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, front.size(), front) == 0) tails.push_back(line.substr(front.size()));
    at = end + 1;
  }
  return tails;
}

TEST(DefinitionLines, RunWritesOnlyTheDefinitionsOnTheirOwnLines) {
  for (const DefinitionCase& c : definitionCases()) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "asciilist list.txt\r\nngareas areas.toml\r\n");
    dir.writeFile("ttick.cfg", c.input);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << c.name << "\n" << run.err;
    std::string control = dir.readFile("netfile.ctl").value_or("");
    std::string toml = dir.readFile("areas.toml").value_or("");
    EXPECT_EQ(afterEach(control, "      Download        "), c.downloads) << c.name;
    Names tomlDownloads;
    for (const std::string& value : afterEach(toml, "download = \"")) {
      tomlDownloads.push_back(value.substr(0, value.size() - 2));  // without the "/\"" at its end
    }
    EXPECT_EQ(tomlDownloads, c.downloads) << c.name;
    for (const char* output : {"netfile.ctl", "filearea.mec", "list.txt", "areas.toml"}) {
      std::string bytes = dir.readFile(output).value_or("");
      EXPECT_FALSE(bytes.empty()) << c.name << ": " << output;
      EXPECT_EQ(bytes.find("PASSWD"), std::string::npos) << c.name << ": " << output;
      EXPECT_EQ(bytes.find("/etc"), std::string::npos) << c.name << ": " << output;
    }
  }
}

TEST(DefinitionLines, CheckTellsEachLineAndCountsAsTheRunDoes) {
  for (const DefinitionCase& c : definitionCases()) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "asciilist list.txt\r\n");
    dir.writeFile("ttick.cfg", c.input);
    ProgramRun run = dir.run({"--check"});
    EXPECT_EQ(run.exitStatus, 0) << c.name << "\n" << run.out;
    Names findings;
    for (const std::string& tail : afterEach(run.out, "ttick.cfg:")) {
      findings.push_back("ttick.cfg:" + tail);
    }
    EXPECT_EQ(findings, c.findings) << c.name << "\n" << run.out;
    std::string count = std::to_string(c.downloads.size());
    EXPECT_EQ(afterEach(run.out, "  " + count + " Area lines found, "),
              Names{count + " converted, 0 left out by SKIP"})
        << c.name << "\n"
        << run.out;
  }
}

// A tag or download path past the word room is refused as a Husky line past
// its room is: the run stops, every output keeps its content, and the
// message, the log and --check name the line without quoting the word.
struct RefusedWordCase {
  const char* name;
  std::string line;
  const char* reason;
};

TEST(DefinitionLines, WordPastTheRoomRefusesTheRunAndCheckTellsIt) {
  const std::string past(64 * 1024 + 1, 'W');
  const RefusedWordCase cases[] = {
      {"tag", "Area " + past + " /srv/files/new/ New files\r\n", "tag longer than 64 KiB"},
      {"download path", "Area NEW /srv/" + past + " New files\r\n",
       "download path longer than 64 KiB"},
  };
  const std::string good = "Area GOOD /srv/files/good/ Good files\r\n";
  for (const RefusedWordCase& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "asciilist list.txt\r\nlogfile plovix.log\r\n");
    dir.writeFile("ttick.cfg", good);
    ASSERT_EQ(dir.run({"-q"}).exitStatus, 0) << c.name;
    std::vector<std::optional<std::string>> before;
    for (const char* output : {"netfile.ctl", "filearea.mec", "list.txt"}) {
      before.push_back(dir.readFile(output));
    }
    dir.writeFile("ttick.cfg", good + c.line + good);
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.err, "plovix: ttick.cfg:2: " + std::string(c.reason) + "\r\n") << c.name;
    size_t i = 0;
    for (const char* output : {"netfile.ctl", "filearea.mec", "list.txt"}) {
      EXPECT_EQ(dir.readFile(output), before[i++]) << c.name << ": " << output;
    }
    std::string log = dir.readFile("plovix.log").value_or("");
    EXPECT_NE(log.find("ttick.cfg:2: " + std::string(c.reason) + "\n"), std::string::npos)
        << c.name << "\n"
        << log;
    EXPECT_LT(log.size(), 1024u) << c.name;

    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 1) << c.name;
    EXPECT_EQ(afterEach(check.out, "ttick.cfg:2: "),
              Names{"error: " + std::string(c.reason) + "; a run stops here"})
        << c.name << "\n"
        << check.out;
    EXPECT_EQ(afterEach(check.out, "Result: "), Names{"a run would fail."}) << c.name;
    EXPECT_LT(check.out.size(), 4096u) << c.name;
  }
}

}  // namespace
}  // namespace plovix
