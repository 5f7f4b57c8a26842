#ifndef PLOVIX_DRIVER_PLATFORM_H_
#define PLOVIX_DRIVER_PLATFORM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "driver/open_file.h"

namespace plovix {

// One open file, device or pipe of the operating system.
class PlatformFile : public OpenFile {
 public:
  // Opens `name` for reading; null when it cannot be opened (reason set).
  static std::unique_ptr<PlatformFile> openForReading(const std::string& name,
                                                      std::string* reason);
  // Opens `name` for writing, creating it when missing and keeping its
  // content; null when it cannot be opened (reason set).
  static std::unique_ptr<PlatformFile> openForWriting(const std::string& name,
                                                      std::string* reason);
  // Opens the process's controlling terminal; null when it has none.
  static std::unique_ptr<PlatformFile> openControllingTerminal();
  // Standard error or standard output, left open when the object goes.
  static std::unique_ptr<PlatformFile> standardError();
  static std::unique_ptr<PlatformFile> standardOutput();

  ~PlatformFile() override;
  PlatformFile(const PlatformFile&) = delete;
  PlatformFile& operator=(const PlatformFile&) = delete;

  long read(unsigned char* buffer, size_t capacity) override;
  bool rewind() override { return false; }
  bool write(const char* data, size_t size) override;
  std::string* lineBuffer() override;
  bool lineAppended() override;

  bool startWriting() override;
  bool finishWriting() override;
  bool replaceOld() override;
  bool staged() const override { return !tempPath_.empty(); }
  void discard() override;
  bool close() override;
  FileIdentity identity() const override;
  Rendering rendering() const override;
  std::string failureReason() const override { return reason_; }

 private:
  PlatformFile(int fd, bool owned, std::string name);

  // Remembers the reason of the first failure, from errno; returns false.
  bool fail();
  // Hands the buffered bytes to the temporary file.
  bool flush();
  // Writes all `size` bytes to `fd`.
  bool writeAll(int fd, const char* data, size_t size);
  // Creates the temporary file beside the real file; false when none can be.
  bool createTemporary();

  int fd_;
  bool owned_;
  bool regular_ = false;
  std::string name_;
  std::string realPath_;  // the file a symlink leads to; what is replaced
  std::string tempPath_;
  int tempFd_ = -1;
  std::string buffer_;  // bytes for the temporary file, written in large blocks
  uint64_t flushed_ = 0;  // bytes handed to the temporary file
  uint64_t started_ = 0;  // of those, the bytes whose writing the disk was asked to start
  std::string reason_;
};

// Opens files through the operating system.
class PlatformFileOpener : public FileOpener {
 public:
  std::unique_ptr<OpenFile> openForReading(const std::string& name,
                                           std::string* reason) override;
  std::unique_ptr<OpenFile> openForWriting(const std::string& name,
                                           std::string* reason) override;
  std::unique_ptr<OpenFile> openControllingTerminal() override;
  void holdSignals() override;
  WriteProbe probeWriting(const std::string& name) override;
  bool hasControllingTerminal() override;

 private:
  static std::string followLinks(const std::string& name);
};

// Whether file names of this system may hold a drive letter or
// backslashes as separators.
#if defined(_WIN32) || defined(__OS2__)
constexpr bool kDosPaths = true;
#else
constexpr bool kDosPaths = false;
#endif

// How text meant for a person shows best in the user's locale: code page
// 437 glyphs in UTF-8, or the bytes as they are.
Rendering localeRendering();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file of the run is given one of them.
void fillStandardDescriptors();

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary files of the
// run before the process ends with the signal's usual status.
void removeTemporariesOnSignals();

// Holds back those signals from here on: the outputs are being replaced,
// which must not stop half way. The process ends normally afterwards.
void holdSignals();

}  // namespace plovix

#endif  // PLOVIX_DRIVER_PLATFORM_H_
