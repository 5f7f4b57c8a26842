// Runs the built program on a pseudo-terminal, the way a sysop sees it, and
// checks that the terminal gets readable glyphs while the files stay raw.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plovix {
namespace {

struct Capture {
  std::string terminal;  // every byte the terminal received
  int status = -1;       // exit status, -1 when the program did not exit
};

// Every folder a test made, removed when the test binary ends.
struct TempDirs {
  ~TempDirs() {
    for (const std::string& dir : made) std::filesystem::remove_all(dir);
  }
  std::vector<std::string> made;
};
TempDirs tempDirs;

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plovix-term-XXXXXX").string();
  const char* dir = mkdtemp(pattern.data());
  if (dir == nullptr) return "";
  tempDirs.made.push_back(dir);
  return dir;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int exitStatusOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program in `dir` on a fresh pseudo-terminal that is its
// controlling terminal, with LC_ALL=`locale`; output post-processing is
// off so the bytes arrive exactly as written.
Capture runOnTerminal(const std::string& dir, const char* locale) {
  Capture capture;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return capture;
  if (pid == 0) {
    struct termios modes;
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
      modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
    setenv("LC_ALL", locale, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(PLOVIX_BINARY, PLOVIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EIO once the program has gone
    capture.terminal.append(buffer, static_cast<size_t>(count));
  }
  close(master);
  capture.status = exitStatusOf(pid);
  return capture;
}

// Runs the program in `dir` without any controlling terminal, standard
// error into a file; returns the exit status.
int runDetached(const std::string& dir, std::string* standardOutput) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setsid();
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open("stdout.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("stderr.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(125);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(PLOVIX_BINARY, PLOVIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = exitStatusOf(pid);
  *standardOutput = readFile(dir + "/stdout.bin");
  return status;
}

const char kSettings[] =
    "meccalist  list.mec\r\n"
    "defaultpriv Normal\r\n";

// Two areas; the second description hides an escape sequence that would
// clear a real terminal.
const char kTtick[] =
    "; example\r\n"
    "Area OS2UTIL E:\\FILES\\OS2UTIL\\ OS/2 utilities and tools\r\n"
    "Area TRICK E:\\FILES\\TRICK\\ Before\x1b[2Jafter\r\n";

std::string prepareDir(const std::string& settings) {
  std::string dir = makeTempDir();
  writeFile(dir + "/plovix.cfg", settings);
  writeFile(dir + "/ttick.cfg", kTtick);
  return dir;
}

TEST(Terminal, Utf8TerminalShowsGlyphsAndFilesStayRaw) {
  std::string onTerminal = prepareDir(kSettings);
  Capture capture = runOnTerminal(onTerminal, "C.UTF-8");
  ASSERT_EQ(capture.status, 0) << capture.terminal;
  // The banner and the area table, both as UTF-8 box drawing.
  EXPECT_NE(capture.terminal.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"),
            std::string::npos);  // ╔════
  EXPECT_NE(capture.terminal.find("\xE2\x95\x91 100 \xE2\x94\x82 OS2UTIL      \xE2\x94\x82 "
                                  "OS/2 utilities and tools"),
            std::string::npos);  // ║ 100 │ OS2UTIL      │ OS/2 ...
  EXPECT_NE(capture.terminal.find("\xE2\x95\x91                                  Fileareas"),
            std::string::npos);
  EXPECT_NE(capture.terminal.find("ASCII-Ausgabe: CON "), std::string::npos);
  // No raw code page 437 byte reaches a UTF-8 terminal.
  EXPECT_EQ(capture.terminal.find('\xC9'), std::string::npos);
  EXPECT_EQ(capture.terminal.find("\xBA\r\n"), std::string::npos);

  std::string detached = prepareDir(kSettings);
  std::string standardOutput;
  ASSERT_EQ(runDetached(detached, &standardOutput), 0);
  EXPECT_EQ(standardOutput, "");
  for (const char* name : {"netfile.ctl", "list.mec"}) {
    std::string expected = readFile(detached + "/" + name);
    EXPECT_FALSE(expected.empty()) << name;
    EXPECT_EQ(readFile(onTerminal + "/" + name), expected) << name;
  }
}

TEST(Terminal, EscapeSequenceInDescriptionArrivesAsGlyphs) {
  struct Case {
    const char* name;
    const char* locale;
    const char* shown;  // how ESC [ 2 J must appear on the terminal
  } const cases[] = {
      {"utf-8 terminal", "C.UTF-8", "Before\xE2\x86\x90[2Jafter"},  // ←[2J
      {"plain terminal", "C", "Before?[2Jafter"},
  };
  for (const Case& c : cases) {
    std::string dir = prepareDir(kSettings);
    Capture capture = runOnTerminal(dir, c.locale);
    ASSERT_EQ(capture.status, 0) << c.name;
    EXPECT_NE(capture.terminal.find(c.shown), std::string::npos) << c.name;
    EXPECT_EQ(capture.terminal.find('\x1b'), std::string::npos) << c.name;
  }

  // Written to a file, the list keeps the bytes as they came.
  std::string dir = prepareDir(std::string(kSettings) + "asciilist list.txt\r\n");
  std::string standardOutput;
  ASSERT_EQ(runDetached(dir, &standardOutput), 0);
  EXPECT_NE(readFile(dir + "/list.txt").find("Before\x1b[2Jafter"), std::string::npos);
}

TEST(Terminal, PlainTerminalGetsRawCodePage437) {
  std::string dir = prepareDir(kSettings);
  Capture capture = runOnTerminal(dir, "C");
  ASSERT_EQ(capture.status, 0);
  EXPECT_EQ(capture.terminal.rfind("\xC9\xCD\xCD\xCD\xCD", 0), 0u) << "banner starts raw";
  EXPECT_NE(capture.terminal.find("\xBA 100 \xB3 OS2UTIL      \xB3 "), std::string::npos);
  EXPECT_EQ(capture.terminal.find("\xE2\x95"), std::string::npos);
}

TEST(Terminal, NoControllingTerminalDiscardsTheConsoleList) {
  std::string dir = prepareDir(kSettings);
  std::string standardOutput;
  ASSERT_EQ(runDetached(dir, &standardOutput), 0);
  EXPECT_EQ(standardOutput, "");
  std::string errors = readFile(dir + "/stderr.bin");
  EXPECT_NE(errors.find("ASCII-Ausgabe: CON "), std::string::npos);
  // Standard error got only the console texts, raw, never the list.
  EXPECT_EQ(errors.find("Fileareas"), std::string::npos);
  EXPECT_NE(errors.find('\xC9'), std::string::npos);
  EXPECT_GT(readFile(dir + "/netfile.ctl").size(), 0u);
  EXPECT_GT(readFile(dir + "/list.mec").size(), 0u);
}

// The first control byte of `text` that a terminal would act on, as its
// offset, or npos: C0 but CR, LF and the tab, DEL, and the C1 controls,
// raw (0x80-0x9F) where `utf8` is false, else as UTF-8 (U+0080-U+009F).
size_t firstControl(const std::string& text, bool utf8) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r' || byte == '\n' || byte == '\t') continue;
    if (byte < 0x20 || byte == 0x7F) return i;
    if (!utf8 && byte >= 0x80 && byte <= 0x9F) return i;
    if (utf8 && byte == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return i;
    }
  }
  return std::string::npos;
}

// Text a file gives (here a number file's tag without a number) reaches
// standard error, on a terminal or in a file, and the log with no control
// byte and never more than the 60 bytes a message quotes.
TEST(Terminal, QuotedFileTextCarriesNoControlAndStaysShort) {
  struct Case {
    const char* name;
    std::string tag;
  };
  const Case cases[] = {
      {"binary bytes", std::string("\x01\x02\xFF\xFE\x00x", 6)},
      {"escape sequence", "\x1B[2J"},
      {"operating system command", "\x1B]52;c;aGk=\x07"},
      {"C1 bytes raw",
       "\x9B"
       "2J\x9D"
       "52;c;"},
      {"C1 controls in UTF-8",
       "\xC2\x9B"
       "2J\xC2\x9D"
       "52;c;"},
      {"a 200-byte tag", std::string(200, 'A')},
  };
  for (const Case& c : cases) {
    std::string settings = std::string(kSettings) + "numberfile numbers\r\nlogfile plovix.log\r\n";
    for (const char* locale : {"C", "C.UTF-8"}) {
      std::string dir = prepareDir(settings);
      writeFile(dir + "/numbers", "FIRST 100\n" + c.tag + "\n");
      Capture capture = runOnTerminal(dir, locale);
      EXPECT_EQ(capture.status, 1) << c.name;
      bool utf8 = std::string(locale) == "C.UTF-8";
      EXPECT_EQ(firstControl(capture.terminal, utf8), std::string::npos)
          << c.name << ", " << locale << "\n"
          << capture.terminal;
    }
    std::string dir = prepareDir(settings);
    writeFile(dir + "/numbers", "FIRST 100\n" + c.tag + "\n");
    std::string standardOutput;
    EXPECT_EQ(runDetached(dir, &standardOutput), 1) << c.name;
    std::string errors = readFile(dir + "/stderr.bin");
    EXPECT_EQ(firstControl(errors, false), std::string::npos) << c.name << "\n" << errors;
    std::string log = readFile(dir + "/plovix.log");
    EXPECT_EQ(firstControl(log, true), std::string::npos) << c.name << "\n" << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << c.name;
    // The quote stands between "tag " and " has no number".
    size_t start = errors.find("numbers:2: tag ");
    size_t end = errors.find(" has no number", start);
    ASSERT_NE(end, std::string::npos) << c.name << "\n" << errors;
    start += std::strlen("numbers:2: tag ");
    EXPECT_LE(end - start, 60u) << c.name << "\n" << errors;
  }
}

}  // namespace
}  // namespace plovix
