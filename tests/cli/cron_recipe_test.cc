// The manual's recipes for cron and the tick processor, run as written in
// the environment cron gives (env -i, /bin/sh -c, no terminal): standard
// error is left to cron, so what a sysop should read reaches the mail (a
// mistyped key's findings line, an error and "plovix failed"), and the
// logfile gets only its own lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

// Where the recipes put the settings; the test's folder stands there.
constexpr std::string_view kRecipeFolder = "/srv/bbs/plovix";

// The manual page's text of a line as the page shows it.
std::string shownLine(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\e", "\\"}};
  for (const auto& [from, to] : escapes) {
    for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + 1)) {
      line.replace(at, from.size(), to);
    }
  }
  return line;
}

// The recipes of the manual page: each crontab line's command, and each
// shell script, shown as the page shows them.
struct Recipes {
  std::vector<std::string> crontabCommands;
  std::vector<std::string> scripts;
};

Recipes manualRecipes() {
  static const std::regex kCrontabLine("^([0-9*/,-]+[ \t]+){5}(.*plovix.*)$");
  Recipes recipes;
  std::string page = readFileBytes(std::string(PLOVIX_SOURCE_DIR) + "/man/plovix.1").value_or("");
  std::string script;
  bool inScript = false;
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = shownLine(page.substr(start, end - start));
    start = end + 1;
    std::smatch match;
    if (std::regex_match(line, match, kCrontabLine)) recipes.crontabCommands.push_back(match[2]);
    if (line == "#!/bin/sh") inScript = true;
    if (inScript && line == ".fi") {
      recipes.scripts.push_back(script);
      script.clear();
      inScript = false;
    }
    if (inScript) script += line + "\n";
  }
  return recipes;
}

// `text` with the recipes' folder replaced by `folder`.
std::string inFolder(std::string text, const std::string& folder) {
  for (size_t at = text.find(kRecipeFolder); at != std::string::npos;
       at = text.find(kRecipeFolder, at + folder.size())) {
    text.replace(at, kRecipeFolder.size(), folder);
  }
  return text;
}

// Runs `/bin/sh -c command` as cron runs it: a new session without a
// terminal, standard input from /dev/null, only the variables cron sets,
// the folder `bin` first on the path; what cron would mail, its channels.
ProgramRun runAsCron(const std::string& command, const std::string& bin,
                     const ScratchDirectory& dir) {
  std::string path = "PATH=" + bin + ":/usr/bin:/bin";
  std::string out = dir.pathOf("mail.out");
  std::string err = dir.pathOf("mail.err");
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::setsid() < 0 || ::chdir("/") != 0 || in < 0 || outFd < 0 || errFd < 0 ||
        ::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      ::_exit(126);
    }
    ::execl("/usr/bin/env", "env", "-i", path.c_str(), "HOME=/", "LOGNAME=bbs", "SHELL=/bin/sh",
            "/bin/sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ProgramRun run = waitForExit(pid);
  run.out = readFileBytes(out).value_or("");
  run.err = readFileBytes(err).value_or("");
  return run;
}

TEST(CronRecipe, WhatASysopShouldReadReachesTheMail) {
  Recipes recipes = manualRecipes();
  // The nightly run and htick's; the tick processor's script.
  ASSERT_EQ(recipes.crontabCommands.size(), 2u);
  ASSERT_EQ(recipes.scripts.size(), 1u);
  const std::string findingsLine =
      "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to see it\r\n";
  struct Case {
    const char* name;
    std::string command;  // "script" runs the script
    std::string input;    // empty: no input, the run fails
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {"nightly, a mistyped key", recipes.crontabCommands[0], "Area A /f A\n", findingsLine, ""},
      {"nightly, a failed run", recipes.crontabCommands[0], "",
       "Kann Eingabedatei ttick.cfg nicht oeffnen!\r\n"
       "plovix: ttick.cfg: No such file or directory\r\n",
       "plovix failed\n"},
      {"after htick, a mistyped key", recipes.crontabCommands[1], "Area A /f A\n", findingsLine,
       ""},
      {"the tick processor's script, a mistyped key", "script", "Area A /f A\n", findingsLine, ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.makeDirectory("bin");
    ASSERT_EQ(::symlink(PLOVIX_BINARY, dir.pathOf("bin/plovix").c_str()), 0);
    // htick has tossed its files.
    dir.writeFile("bin/htick", "#!/bin/sh\nexit 0\n");
    dir.writeFile("update-filelists", inFolder(recipes.scripts[0], dir.path()));
    ASSERT_EQ(::chmod(dir.pathOf("bin/htick").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.pathOf("update-filelists").c_str(), 0755), 0);
    dir.writeFile("plovix.cfg",
                  "fileareactl netfile.ctl\nmeccalsit areas.mec\nlogfile plovix.log\n");
    if (!c.input.empty()) dir.writeFile("ttick.cfg", c.input);
    std::string command =
        c.command == "script" ? dir.pathOf("update-filelists") : inFolder(c.command, dir.path());
    ProgramRun run = runAsCron(command, dir.pathOf("bin"), dir);
    EXPECT_EQ(run.err, c.err) << c.name << "\n" << command;
    EXPECT_EQ(run.out, c.out) << c.name;
    // What cron mails is all there is: the shell's status is no one's to see.
    EXPECT_EQ(run.signal, 0) << c.name;
    // The log holds the run's own lines, UTF-8 with LF, and nothing of the mail.
    std::string log = dir.readFile("plovix.log").value_or("");
    EXPECT_NE(log.find(c.input.empty() ? ": plovix.cfg: failed;" : ": plovix.cfg: done;"),
              std::string::npos)
        << c.name << "\n"
        << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace plovix
