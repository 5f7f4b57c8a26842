#ifndef PLOVIX_TEXT_OUTPUT_LINE_H_
#define PLOVIX_TEXT_OUTPUT_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/status.h"

namespace plovix {

// Where finished lines go: one open file, device or pipe.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Hands `size` bytes to the operating system; the failure when they did
  // not all go out.
  virtual Status write(const char* data, size_t size) = 0;

  // For a sink that gathers bytes in a buffer of its own: room for at least
  // `size` more bytes at the buffer's end, for lines to be rendered straight
  // into it; null when bytes go by write().
  virtual char* room(size_t /*size*/) { return nullptr; }

  // The bytes rendered into room() up to `end` are complete; the failure
  // when handing the gathered bytes on failed.
  virtual Status filled(const char* /*end*/) { return Status(); }
};

// How the bytes of a line reach a screen.
enum class Rendering {
  kRaw,           // files, pipes: every byte exactly as given
  kTerminalUtf8,  // a UTF-8 terminal: code page 437 shown as its glyphs
  // Another terminal, and messages for a file or pipe: no byte a terminal
  // takes for a control (C0 but the tab, DEL, C1 0x80-0x9F), those as "?";
  // the other bytes raw.
  kInert,
};

// Storage kept between lines; a line built from a multi-megabyte word gives
// its room back afterwards instead of holding it for the rest of the run.
constexpr size_t kKeptLineRoom = 64 * 1024;

// Frees the room of `text` when a huge line left it larger than kKeptLineRoom.
inline void releaseHugeRoom(std::string* text) {
  if (text->capacity() > kKeptLineRoom) std::string().swap(*text);
}

// What ends each line: CR LF for the BBS's own files and the console, LF
// alone for outputs read by programs of Unix descent.
enum class LineEnd { kCrLf, kLf };

// One output of the program (a file, the console, standard error): takes
// finished lines, ends each with its line end and hands it on in one write.
class OutputLine {
 public:
  // Writes to `sink`, ending lines with `lineEnd`; a null sink discards every
  // line without failing.
  explicit OutputLine(ByteSink* sink, Rendering rendering = Rendering::kRaw,
                      LineEnd lineEnd = LineEnd::kCrLf);
  // Hands on the lines still gathered.
  ~OutputLine() { flush(); }
  OutputLine(const OutputLine&) = delete;
  OutputLine& operator=(const OutputLine&) = delete;

  // Writes `line` followed by the line end.
  void writeLine(std::string_view line);

  // The emptied holder of the next line, for a writer that renders the line
  // in place instead of handing over a copy; endLine writes it.
  std::string* startLine();

  // Writes the line rendered into startLine's holder, followed by the line end.
  void endLine();

  // Writes `bytes` as they are, without a line end: text kept from an old
  // file. Handed on in blocks, so a large text needs no second copy.
  void writeBytes(std::string_view bytes);

  // Room for at least `size` bytes of whole lines, each ended by lineEnd(),
  // for a writer to render them in place: the sink's own buffer where it has
  // one. finish() hands them on.
  char* room(size_t size);

  // The lines rendered into room() end at `end`; each goes out as writeLine
  // would send it.
  void finish(const char* end);

  // From now on raw lines for a sink without a buffer of its own wait in a
  // block and go out together, a report of many thousand lines in a few
  // writes instead of one each; flush() hands on what waits.
  void gatherLines() { gathering_ = true; }

  // Hands on the lines gathered so far.
  void flush();

  // What ends each line.
  std::string_view lineEnd() const { return lineEnd_; }

  // The first write since construction that did not go out whole; ok while
  // none failed.
  const Status& failure() const { return failure_; }

 private:
  // Puts `line` and the line end straight into the sink's own buffer;
  // false when the sink has none (or the rendering is not raw).
  bool writeDirect(std::string_view line);
  // Writes line_ and the line end to a sink without a buffer, rendered for
  // its screen.
  void sendLine();
  // Keeps `written`, the outcome of a write, when it is the first failure.
  void note(Status written);

  ByteSink* sink_;
  Rendering rendering_;
  std::string_view lineEnd_;
  char* direct_ = nullptr;  // room() in the sink's own buffer
  std::string pending_;     // room() where the sink has no buffer
  std::string line_;        // the line as the writers render it
  std::string rendered_;    // a terminal's rendering of line_
  std::string gathered_;    // lines that wait for flush()
  bool gathering_ = false;
  Status failure_;
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_OUTPUT_LINE_H_
