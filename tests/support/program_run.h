#ifndef PLOVIX_TESTS_SUPPORT_PROGRAM_RUN_H_
#define PLOVIX_TESTS_SUPPORT_PROGRAM_RUN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plovix {

// What one run of the built program left on its channels.
struct ProgramRun {
  int exitStatus = -1;  // -1: ended by a signal, or stopped after the time limit
  int signal = 0;       // the signal that ended it, if one did
  std::string out;      // every byte of standard output
  std::string err;      // every byte of standard error
};

// Where and as whom a test runs the program: in a folder of the scratch
// directory (empty: the directory itself), as the user `uid` (with its own
// group `uid` and no other) where it is not -1, with files that may grow
// to `fileSizeLimit` bytes (ulimit -f) where it is not 0.
struct RunAs {
  std::string folder;
  int uid = -1;
  uint64_t fileSizeLimit = 0;
};

// A fresh temporary directory for one test case, removed with everything in
// it when the object goes. The program runs with it as its current directory.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // `name` taken relative to the directory.
  std::string pathOf(std::string_view name) const;

  // Creates or replaces the file `name` with exactly `bytes`.
  void writeFile(std::string_view name, std::string_view bytes) const;
  // Copies the regular files of `sourceDirectory` (not its subdirectories).
  void copyFilesFrom(const std::string& sourceDirectory) const;
  void makeDirectory(std::string_view name) const;

  // The bytes of the file `name`; nullopt when there is no such file.
  std::optional<std::string> readFile(std::string_view name) const;
  // The names of the directory's entries, sorted, but the lock file every
  // run keeps in the folders it writes in (kLockFileName).
  std::vector<std::string> entries() const;

  // Runs the built program here with `arguments` (the program name is added
  // in front), standard input from /dev/null, in a new session so that it has
  // no controlling terminal.
  ProgramRun run(const std::vector<std::string>& arguments) const { return run(arguments, {}); }
  // The same in the folder and as the user `as` says.
  ProgramRun run(const std::vector<std::string>& arguments, const RunAs& as) const;

  // Starts the built program here in the background, its standard channels
  // on /dev/null (or all three closed), in a new session; its process id.
  int start(const std::vector<std::string>& arguments, bool closedChannels = false) const;

 private:
  std::string path_;
};

// Waits for the program `pid` that start() began: its exit status or the
// signal that ended it (output channels empty).
ProgramRun waitForExit(int pid);

// Every byte of the file at `path`; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

// The path of `relative` inside the source tree's tests/data folder.
std::string testDataPath(std::string_view relative);

// Every byte of the fixture `relative` below tests/data; throws when it is
// missing, so a test cannot pass on an absent file.
std::string fixtureBytes(std::string_view relative);

// The console texts as a run must show them, in code page 437 with CR LF.
std::string expectedBanner();
std::string expectedUsage();
// The status block after the files named in `opened` were opened, in the
// order input, control file, MECCA list, ASCII list: nothing before the input
// is open, then the top rule and one line per name; the bottom rule and the
// empty line only once all four are open (all five, the areas file last,
// with `withToml`).
std::string expectedStatusBlock(const std::vector<std::string>& opened, bool withToml = false);
// One status line: the border, a blank, `label` in the 17-column label, the
// name in its 60-column field, a blank and the border.
std::string expectedStatusLine(std::string_view label, std::string_view name);

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_PROGRAM_RUN_H_
