// The command line: options in any order, grouped and shortened as GNU tools
// take them, "--", unknown options refused in every mode, and which settings
// file each command line reads. Runs the whole program over files held in
// memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/program.h"
#include "support/capture_sink.h"
#include "support/fake_file_system.h"
#include "support/program_run.h"

namespace plovix {
namespace {

// It ends in CR LF because the refusals that quote it arrive on the console line. The help branch
// of the test below spells the same sentence with a bare LF, since standard output is built there
// with LineEnd::kLf.
constexpr const char* kUsage = "Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]\r\n";

// Each value picks one branch of the switch in the test, and so which channel must stay empty. A
// plain run speaks on standard error, help, version and a dry run speak on standard output, and a
// quiet run on neither.
enum class Answer { kRun, kQuietRun, kDryRun, kHelp, kVersion, kError };

// One row is one command line without the program's name. An empty read is a claim too: it demands
// that no file at all was read. The console text is compared under kError only, so text given in
// another row would go unchecked.
struct ArgumentCase {
  const char* name;
  std::vector<const char*> arguments;
  int exitStatus;
  Answer answer;
  std::string read;     // the settings file read first; empty: none
  std::string console;  // with kError: every byte of standard error
};

// Exit status 2 goes with an unknown option, and with two names under --check; two names in an
// ordinary or quiet run end with 1. The rows call expectedBanner() and expectedUsage() while
// globals are initialised, before main, so those helpers must not lean on another file's globals
// that need code to set them up.
const ArgumentCase kCases[] = {
    {"unknown option in a run",
     {"--verbose"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option --verbose\r\n" + std::string(kUsage)},
    {"unknown option with --check",
     {"--check", "--verbose"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option --verbose\r\n" + std::string(kUsage)},
    {"unknown option after a file name",
     {"odd.cfg", "-x"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option -x\r\n" + std::string(kUsage)},
    {"unknown option with -q",
     {"-q", "--silent"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option --silent\r\n" + std::string(kUsage)},
    {"unknown option outranks help",
     {"--help", "-v"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option -v\r\n" + std::string(kUsage)},
    {"only the first unknown option is told",
     {"-a", "-b"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option -a\r\n" + std::string(kUsage)},
    {"-- ends the options", {"--", "-odd.cfg"}, 0, Answer::kRun, "-odd.cfg", ""},
    {"option word after --", {"--", "--check"}, 0, Answer::kRun, "--check", ""},
    {"a lone - is a file name", {"-"}, 0, Answer::kRun, "-", ""},
    {"no argument", {}, 0, Answer::kRun, "plovix.cfg", ""},
    {"-q", {"-q"}, 0, Answer::kQuietRun, "plovix.cfg", ""},
    {"--quiet after the name", {"odd.cfg", "--quiet"}, 0, Answer::kQuietRun, "odd.cfg", ""},
    {"-q --check NAME", {"-q", "--check", "odd.cfg"}, 0, Answer::kDryRun, "odd.cfg", ""},
    {"NAME -q --check", {"odd.cfg", "-q", "--check"}, 0, Answer::kDryRun, "odd.cfg", ""},
    {"--check NAME -q", {"--check", "odd.cfg", "-q"}, 0, Answer::kDryRun, "odd.cfg", ""},
    {"--check -- -odd.cfg", {"--check", "--", "-odd.cfg"}, 0, Answer::kDryRun, "-odd.cfg", ""},
    {"two names: the classic answer",
     {"odd.cfg", "plovix.cfg"},
     1,
     Answer::kError,
     "",
     expectedBanner() + expectedUsage()},
    {"two names, quiet: no banner",
     {"-q", "odd.cfg", "plovix.cfg"},
     1,
     Answer::kError,
     "",
     expectedUsage()},
    {"two names with --check",
     {"--check", "odd.cfg", "plovix.cfg"},
     2,
     Answer::kError,
     "",
     "plovix: --check takes at most one settings file name\r\n" + std::string(kUsage)},
    {"help with -q", {"-q", "--help"}, 0, Answer::kHelp, "", ""},
    // As GNU tools take them: letters grouped, long names shortened.
    {"-qV: quiet and the version", {"-qV"}, 0, Answer::kVersion, "", ""},
    {"-Vq: the same in the other order", {"-Vq"}, 0, Answer::kVersion, "", ""},
    {"-q? asks for help", {"-q?"}, 0, Answer::kHelp, "", ""},
    {"--chec is --check", {"--chec", "odd.cfg"}, 0, Answer::kDryRun, "odd.cfg", ""},
    {"--c is --check", {"--c"}, 0, Answer::kDryRun, "plovix.cfg", ""},
    {"--qu is --quiet", {"--qu", "odd.cfg"}, 0, Answer::kQuietRun, "odd.cfg", ""},
    {"--vers is --version", {"--vers"}, 0, Answer::kVersion, "", ""},
    {"an unknown letter in a group",
     {"-qx"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option -x\r\n" + std::string(kUsage)},
    {"an unknown byte above 0x7F first in a group",
     {"-\xE4q"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option -\xE4\r\n" + std::string(kUsage)},
    {"a long option given a value",
     {"--check=yes"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option --check=yes\r\n" + std::string(kUsage)},
    {"a long name longer than the option",
     {"--checks"},
     2,
     Answer::kError,
     "",
     "plovix: unknown option --checks\r\n" + std::string(kUsage)},
    {"/? after -- is a file name", {"--", "/?"}, 0, Answer::kRun, "/?", ""},
    {"-q after -- is a file name", {"-q", "--", "-q"}, 0, Answer::kQuietRun, "-q", ""},
};

// Drives runProgramWith in process for each row, then checks the exit status, the first file read
// and both channels. Files and sinks are made anew inside the loop, so no row sees the log or the
// outputs of the one before.
TEST(Arguments, EachCommandLineReadsTheRightFileOrIsRefused) {
  for (const ArgumentCase& c : kCases) {
    FakeFileSystem files;
    const std::string settings = "asciilist list.txt\r\n";
    // Each name a row may pick exists with the same content, so a wrong choice shows up as a
    // different name in the log and not as a failed open. A new row with another settings file
    // needs its name added here.
    for (const char* name : {"plovix.cfg", "odd.cfg", "-odd.cfg", "-", "--check", "/?", "-q"}) {
      files.files[name].bytes = settings;
    }
    files.files["ttick.cfg"].bytes = "Area ONE /srv/one/ One\r\n";
    // A copy, because the table is const and the program's name must go in front. The count is
    // taken after the insert: the row {"-q"} is passed with a count of 2.
    std::vector<const char*> argv = c.arguments;
    argv.insert(argv.begin(), "plovix");
    CaptureSink errSink;
    OutputLine console(&errSink);
    CaptureSink outSink;
    OutputLine standardOutput(&outSink, Rendering::kRaw, LineEnd::kLf);
    int status = runProgramWith(static_cast<int>(argv.size()), argv.data(), &files, &console,
                                &standardOutput);
    EXPECT_EQ(status, c.exitStatus) << c.name;
    // The log also holds reads of other files, such as the input, so the search stops at the first
    // entry that starts with "read ". Those five characters are cut off: "read odd.cfg" gives
    // "odd.cfg".
    std::string firstRead;
    for (const std::string& entry : files.log) {
      if (entry.rfind("read ", 0) == 0) {
        firstRead = entry.substr(5);
        break;
      }
    }
    EXPECT_EQ(firstRead, c.read) << c.name;
    const std::string& err = errSink.bytes();
    const std::string& out = outSink.bytes();
    switch (c.answer) {
      case Answer::kRun:
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with the banner. What follows the banner is left open here.
        EXPECT_EQ(err.rfind(expectedBanner(), 0), 0u) << c.name;
        EXPECT_EQ(out, "") << c.name;
        break;
      case Answer::kQuietRun:
        EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(out, "") << c.name;
        // With both channels silent, a filled list is the proof that the quiet run did its work.
        // The operator[] would create a missing entry with no bytes, so a list never written fails
        // here as well.
        EXPECT_EQ(files.files["list.txt"].bytes.empty(), false) << c.name;
        break;
      case Answer::kDryRun:
        EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(out.rfind("Dry run:", 0), 0u) << c.name;
        // Uses count() and not operator[], which would itself add list.txt to the map.
        EXPECT_EQ(files.files.count("list.txt"), 0u) << c.name;
        break;
      case Answer::kHelp:
        EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(out.rfind("Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]\n", 0), 0u)
            << c.name;
        break;
      case Answer::kVersion:
        EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(out.rfind("plovix " PLOVIX_VERSION "\nLicense MIT (Expat): ", 0), 0u) << c.name;
        break;
      case Answer::kError:
        EXPECT_EQ(err, c.console) << c.name;
        EXPECT_EQ(out, "") << c.name;
        EXPECT_EQ(files.files.count("list.txt"), 0u) << c.name;
        break;
    }
  }
}

// --allow-drop goes with a run or --check in any place and any
// shortening GNU tools take; after "--" it is a file name.
TEST(Arguments, AllowDropIsAnOptionOfItsOwn) {
  // These rows go to parseArguments alone, with no file system, and compare just the mode and the
  // flag. The two are checked apart because the flag must not change the mode: with --check the
  // mode stays kCheck.
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    ArgumentsMode mode;
    bool allowDrop;
  };
  // The last two rows hold the limits. Behind "--" the word leaves the flag false and the mode an
  // ordinary run, while "--allow-drop=yes" is refused as unknown and must not set the flag on the
  // way.
  const Case cases[] = {
      {"none", {}, ArgumentsMode::kRun, false},
      {"alone", {"--allow-drop"}, ArgumentsMode::kRun, true},
      {"shortened", {"--allow"}, ArgumentsMode::kRun, true},
      {"after a name, quiet", {"-q", "odd.cfg", "--allow-drop"}, ArgumentsMode::kRun, true},
      {"with --check", {"--allow-drop", "--check"}, ArgumentsMode::kCheck, true},
      {"after --", {"--", "--allow-drop"}, ArgumentsMode::kRun, false},
      {"given a value", {"--allow-drop=yes"}, ArgumentsMode::kUnknownOption, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.arguments;
    argv.insert(argv.begin(), "plovix");
    Arguments parsed = parseArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.mode, c.mode) << c.name;
    EXPECT_EQ(parsed.allowDrop, c.allowDrop) << c.name;
  }
}

}  // namespace
}  // namespace plovix
