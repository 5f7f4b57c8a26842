// The floor of a whole run: only the input and output work that a run of
// plovix cannot avoid, so that bench/floor_compare.sh can tell how much time
// the program spends above it. It reads the TTick file in 64 KiB blocks and,
// for every line whose first word is Area (in any case), adds one control-file
// block, one ASCII table row and one MECCA row of the program's usual sizes
// to three temporary files beside their final names, written in 64 KiB
// blocks; at the end each file is flushed with fsync, gets the old file's
// permission bits and is renamed over its name, control file first.
//
// No settings are read and no line is formatted: the bytes are the same for
// every area, only their amount matters.
//
// Usage: plovix_io_floor TTICK-FILE OUTPUT-DIRECTORY
// Writes OUTPUT-DIRECTORY/netfile.ctl, filearea.mec and arealist.txt (the
// names of the benchmark's settings) and prints the number of areas.

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plovix {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

// What the program writes for an average area of bench/generate_inputs.py:
// 238 bytes of control file in 7 lines, a table row of 79 characters and a
// MECCA row of 225, each line ended by CR LF.
constexpr char kControlBlock[] =
    "FileArea 104711\r\n"
    "      ACS             Disgrace\r\n"
    "      Desc            OS2UTIL        Utilities and tools for OS/2 from the FidoNet files\r\n"
    "      Download        E:\\FILES\\OS2UTIL\r\n"
    "      Upload          d:\\max\\file\\uncheck\r\n"
    "End FileArea\r\n"
    "\r\n";
constexpr char kTableRow[] =
    "\xba 104711 \xb3 OS2UTIL      \xb3 Utilities and tools for OS/2 from the FidoNet files "
    "\xba\r\n";
constexpr char kMeccaRow[] =
    "[GE Disgrace][lightcyan on blue][cleol]\xba[white on blue] 104711 [lightcyan on blue]"
    "\xb3 [lightgreen on blue]OS2UTIL     [lightcyan on blue] \xb3 [gray on blue]Utilities "
    "and tools for OS/2 from the FidoNet files [lightcyan on blue] \xba\r\n";
static_assert(sizeof kControlBlock - 1 == 238, "control block of the average size");
static_assert(sizeof kTableRow - 1 == 81, "table row of 79 characters and CR LF");
static_assert(sizeof kMeccaRow - 1 == 227, "MECCA row of 225 characters and CR LF");

// Reports a failed call the way the program's reason lines do.
void report(const std::string& name, int error) {
  std::fprintf(stderr, "plovix_io_floor: %s: %s\n", name.c_str(), std::strerror(error));
}

// One output: a temporary file beside its final name, filled in whole blocks
// and renamed over the name only when everything reached it.
class BlockFile {
 public:
  BlockFile() : buffer_(kBlockSize) {}
  ~BlockFile() { discard(); }

  // Creates the temporary file for `directory`/`name`; false after a report.
  bool open(const std::string& directory, const char* name) {
    final_path_ = directory + "/" + name;
    temp_path_ = final_path_ + ".XXXXXX";
    fd_ = mkstemp(&temp_path_[0]);
    if (fd_ < 0) {
      report(temp_path_, errno);
      temp_path_.clear();
      return false;
    }
    return true;
  }

  // Adds bytes; a full block goes to the file at once.
  void append(const char* bytes, size_t size) {
    while (size > 0) {
      size_t room = kBlockSize - used_;
      size_t part = size < room ? size : room;
      std::memcpy(&buffer_[used_], bytes, part);
      used_ += part;
      bytes += part;
      size -= part;
      if (used_ == kBlockSize) flush();
    }
  }

  // Writes the last block, makes the file durable, gives it the old file's
  // permission bits and puts it in place; false after a report.
  bool commit() {
    flush();
    if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
    struct stat old;
    mode_t mode = stat(final_path_.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
    if (error_ == 0 && fchmod(fd_, mode) != 0) error_ = errno;
    if (close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && rename(temp_path_.c_str(), final_path_.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
      report(final_path_, error_);
      return false;
    }
    temp_path_.clear();
    return true;
  }

  // Removes the temporary file of an output that is not committed.
  void discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) unlink(temp_path_.c_str());
    temp_path_.clear();
  }

 private:
  // Hands the buffered bytes to the kernel; keeps the first failure.
  void flush() {
    size_t done = 0;
    while (error_ == 0 && done < used_) {
      ssize_t n = write(fd_, &buffer_[done], used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      else done += static_cast<size_t>(n);
    }
    used_ = 0;
  }

  int fd_ = -1;
  std::string final_path_;
  std::string temp_path_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  int error_ = 0;
};

// Finds the lines whose first word is Area in any case, fed block by block,
// so that a word cut by a block boundary is still seen.
class AreaLineFinder {
 public:
  // Calls on_area() once for every Area line that ends in `bytes`.
  template <typename OnArea>
  void feed(const unsigned char* bytes, size_t size, OnArea on_area) {
    const unsigned char* end = bytes + size;
    while (bytes < end) {
      if (state_ == State::kRestOfLine) {
        const void* line_end = std::memchr(bytes, '\n', static_cast<size_t>(end - bytes));
        if (line_end == nullptr) return;
        bytes = static_cast<const unsigned char*>(line_end) + 1;
        state_ = State::kLineStart;
      } else if (state_ == State::kLineStart) {
        if (*bytes == ' ' || *bytes == '\t') {
          ++bytes;
        } else {
          matched_ = 0;
          state_ = State::kWord;
        }
      } else if (matched_ == 4) {
        // The line end itself is left for the rest-of-line search.
        if (isWordEnd(*bytes)) on_area();
        state_ = State::kRestOfLine;
      } else if ((*bytes | 0x20) == "area"[matched_]) {
        ++matched_;
        ++bytes;
      } else {
        state_ = State::kRestOfLine;
      }
    }
  }

  // At the end of the input: a last line "Area" without a line end.
  template <typename OnArea>
  void finish(OnArea on_area) {
    if (state_ == State::kWord && matched_ == 4) on_area();
  }

 private:
  enum class State { kLineStart, kWord, kRestOfLine };

  static bool isWordEnd(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }

  State state_ = State::kLineStart;
  size_t matched_ = 0;
};

// Reads the input whole and fills the outputs; false after a report.
bool convert(const char* input, BlockFile* control, BlockFile* table, BlockFile* mecca,
             unsigned long long* areas) {
  int fd = ::open(input, O_RDONLY);
  if (fd < 0) {
    report(input, errno);
    return false;
  }
  std::vector<unsigned char> block(kBlockSize);
  AreaLineFinder finder;
  auto on_area = [&]() {
    control->append(kControlBlock, sizeof kControlBlock - 1);
    table->append(kTableRow, sizeof kTableRow - 1);
    mecca->append(kMeccaRow, sizeof kMeccaRow - 1);
    ++*areas;
  };
  for (;;) {
    ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      report(input, errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    finder.feed(block.data(), static_cast<size_t>(n), on_area);
  }
  finder.finish(on_area);
  close(fd);
  return true;
}

int run(const char* input, const std::string& directory) {
  // Same order as the program's outputs: control file, MECCA list, ASCII list.
  BlockFile control, mecca, table;
  if (!control.open(directory, "netfile.ctl") || !mecca.open(directory, "filearea.mec") ||
      !table.open(directory, "arealist.txt")) {
    return 1;
  }
  unsigned long long areas = 0;
  if (!convert(input, &control, &table, &mecca, &areas)) return 1;
  if (!control.commit() || !mecca.commit() || !table.commit()) return 1;
  std::printf("%llu areas\n", areas);
  return 0;
}

}  // namespace
}  // namespace plovix

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plovix_io_floor TTICK-FILE OUTPUT-DIRECTORY\n");
    return 2;
  }
  return plovix::run(argv[1], argv[2]);
}
