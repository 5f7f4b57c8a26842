/*
 * Runs the built program as a child process inside a temporary directory and builds the bytes its
 * console output is compared with. run() forks, reads both pipes to their end and then reaps the
 * child; start() returns at once, and its pid must go to waitForExit(). The expected texts are
 * written in UTF-8 and pass through boxText(), so after the conversion one byte is one screen
 * column.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "os/env.h"
#include "support/capture_sink.h"

namespace plovix {

namespace fs = std::filesystem;

namespace {

// A sanitizer build starts slowly; no run of the program needs nearly this.
constexpr auto kRunTimeLimit = std::chrono::seconds(60);

// Takes a string because a box glyph is several bytes in UTF-8: 8 times "═" is 24 bytes here and 8
// after boxText().
std::string times(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.append(glyph);
  return text;
}

std::string crlf(std::string_view utf8Line) { return boxText(utf8Line) + "\r\n"; }

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execInChild(const char* directory, const RunAs& as, int outFd, int errFd,
                              char* const* argv) {
  // Setup failures leave through their own exit statuses: 124 for the size limit, 125 for the
  // user, 126 for session, folder or channels, 127 for the exec.
  int uid = as.uid;
  struct rlimit fileSize = {as.fileSizeLimit, as.fileSizeLimit};
  if (as.fileSizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(124);
  // The program starts with the signals' usual actions, whatever the test set.
  ::signal(SIGPIPE, SIG_DFL);
  int nullFd = ::open("/dev/null", O_RDONLY);
  // setsid() detaches the child from the controlling terminal. dup2() makes copies without the
  // close-on-exec flag, so the pipes survive the exec as 1 and 2 only.
  if (::setsid() < 0 || ::chdir(directory) != 0 || nullFd < 0 || ::dup2(nullFd, 0) < 0 ||
      ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
    ::_exit(126);
  }
  // The group gets the same number as the user. Groups must change before setuid(), since the
  // right to change them is lost with it. A negative uid keeps the current user.
  gid_t group = static_cast<gid_t>(uid);
  if (uid >= 0 && (::setgroups(1, &group) != 0 || ::setgid(group) != 0 ||
                   ::setuid(static_cast<uid_t>(uid)) != 0)) {
    ::_exit(125);
  }
  ::execv(argv[0], argv);
  ::_exit(127);
}

// Reads both pipes until the child closes them or the time limit passes;
// false when the limit passed.
bool drainPipes(int outFd, int errFd, std::string* out, std::string* err) {
  // One deadline for the whole run: the time left is computed anew for each poll(), so neither
  // output nor interruptions extend it.
  auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* targets[2] = {out, err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, a hangup too, so the bytes still in the pipe are fetched before
      // read() returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // poll() skips negative descriptors, so the other pipe can be waited for alone.
        fds[i].fd = -1;
        --open;
      } else {
        targets[i]->append(buffer, static_cast<size_t>(count));
      }
    }
  }
  return true;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "plovix-e2e-XXXXXX").string();
  // mkdtemp() replaces the X characters in place, so `pattern` holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::pathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void ScratchDirectory::writeFile(std::string_view name, std::string_view bytes) const {
  std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers both steps, as a stream that failed to open also fails the write.
  if (!file) throw std::runtime_error("cannot write " + pathOf(name));
}

void ScratchDirectory::copyFilesFrom(const std::string& sourceDirectory) const {
  // Takes the top level only. copy_file() throws when the name already exists in the scratch
  // directory.
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirectory)) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(path_) / entry.path().filename());
  }
}

void ScratchDirectory::makeDirectory(std::string_view name) const {
  fs::create_directory(pathOf(name));
}

std::optional<std::string> ScratchDirectory::readFile(std::string_view name) const {
  return readFileBytes(pathOf(name));
}

std::vector<std::string> ScratchDirectory::entries() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
    std::string name = entry.path().filename().string();
    if (name != kLockFileName) names.push_back(name);
  }
  // Directory iteration has no fixed order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

ProgramRun ScratchDirectory::run(const std::vector<std::string>& arguments, const RunAs& as) const {
  std::vector<std::string> words{PLOVIX_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into `words`, which must not change from here on. Everything that allocates
  // is done before the fork, since the child may not allocate.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps the original descriptors out of the program; a stray write end there would
  // hold back the end of file.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  std::string folder = as.folder.empty() ? path_ : pathOf(as.folder);
  pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) execInChild(folder.c_str(), as, outPipe[1], errPipe[1], argv.data());

  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProgramRun result;
  // The parent's write ends had to be closed first, or the pipes would never report their end.
  bool finished = drainPipes(outPipe[0], errPipe[0], &result.out, &result.err);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  // Without the kill, waitpid() could block forever. After a timeout, exitStatus and signal keep
  // their initial values.
  if (!finished) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (finished && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (finished && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

int ScratchDirectory::start(const std::vector<std::string>& arguments, bool closedChannels) const {
  std::vector<std::string> words{PLOVIX_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::signal(SIGPIPE, SIG_DFL);
    if (::setsid() < 0 || ::chdir(path_.c_str()) != 0) ::_exit(126);
    // With 0, 1 and 2 closed, the next files the program opens get these numbers. Otherwise all
    // three lead to /dev/null and the output is lost.
    if (closedChannels) {
      ::close(0);
      ::close(1);
      ::close(2);
    } else {
      int nullFd = ::open("/dev/null", O_RDWR);
      if (nullFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(nullFd, 1) < 0 || ::dup2(nullFd, 2) < 0)
        ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits without a time limit. The pid must be a child that was not waited for yet; `out` and `err`
// stay empty, as start() captures nothing.
ProgramRun waitForExit(int pid) {
  ProgramRun result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::optional<std::string> readFileBytes(const std::string& path) {
  std::error_code error;
  // Missing paths, directories and devices give nullopt, while an empty regular file gives an
  // empty string.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string testDataPath(std::string_view relative) {
  return std::string(PLOVIX_SOURCE_DIR) + "/tests/data/" + std::string(relative);
}

std::string fixtureBytes(std::string_view relative) {
  std::optional<std::string> bytes = readFileBytes(testDataPath(relative));
  if (!bytes) throw std::runtime_error("missing fixture " + std::string(relative));
  return *bytes;
}

std::string expectedBanner() {
  // Each row must come to 79 columns; the top one is 1 + 8 + 1 + 53 + 1 + 14 + 1.
  return crlf("╔" + times("═", 8) + "╤" + times("═", 53) + "╤" + times("═", 14) + "╗") +
         crlf("║ Plovix │ Konverter TTick.CFG -> Filearea.CTL / Filearea.MEC  │  Version1.3  ║") +
         crlf("╟" + times("─", 8) + "┴" + times("─", 44) + "┬" + times("─", 8) +
              "┘  13.08.1995  ║") +
         crlf("║ Plovix erstellt aus einer TTick-Konfiguration eine  │ Plovix-Team, s. README║") +
         crlf("║ FILEAREA.CTL fuer Maximus und ein passendes MECCA-  ├" + times("─", 23) + "╢") +
         crlf("║ File als Arealiste. Fuer verwoehnte Augen!" + std::string(10, ' ') +
              "│       FREEWARE!       ║") +
         crlf("╚" + times("═", 53) + "╧" + times("═", 23) + "╝");
}

std::string expectedUsage() {
  return "Eine Konfigurationsdatei kann als Parameter uebergeben\r\n"
         "werden, sonst wird die Datei plovix.cfg im aktuellen\r\n"
         "Verzeichnis erwartet.\r\n";
}

std::string expectedStatusLine(std::string_view label, std::string_view name) {
  std::string line = boxText("║ ") + std::string(label);
  // The frame is already converted, so 17 counts columns: "CTL-Ausgabe:" ends at 14 and gets 3
  // spaces.
  line.resize(17, ' ');
  std::string field(name);
  // A name over 60 bytes is not cut and pushes the right frame outwards. It skips boxText(), which
  // would throw on other non-ASCII characters.
  if (field.size() < 60) field.resize(60, ' ');
  return line + field + boxText(" ║") + "\r\n";
}

std::string expectedStatusBlock(const std::vector<std::string>& opened, bool withToml) {
  static const char* const kLabels[] = {
      "TTick-Eingabe:", "CTL-Ausgabe:", "MECCA-Ausgabe:", "ASCII-Ausgabe:", "TOML-Ausgabe:"};
  if (opened.empty()) return "";
  std::string block = crlf("╓" + times("─", 77) + "╖");
  for (size_t i = 0; i < opened.size() && i < 5; ++i) {
    block += expectedStatusLine(kLabels[i], opened[i]);
  }
  // The closing frame and the empty line come only when every output was opened, 5 names with TOML
  // and 4 without. Three names give an open block.
  if (opened.size() == (withToml ? 5u : 4u)) block += crlf("╙" + times("─", 77) + "╜") + "\r\n";
  return block;
}

}  // namespace plovix
