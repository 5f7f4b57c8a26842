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
  // Opens `name` for reading; null when it cannot be opened.
  static std::unique_ptr<PlatformFile> openForReading(const std::string& name);
  // Opens `name` for writing, creating it when missing and keeping its
  // content for now (see empty()); null when it cannot be opened.
  static std::unique_ptr<PlatformFile> openForWriting(const std::string& name);
  // Opens the process's controlling terminal; null when it has none.
  static std::unique_ptr<PlatformFile> openControllingTerminal();
  // Standard error, left open when the object goes.
  static std::unique_ptr<PlatformFile> standardError();

  ~PlatformFile() override;
  PlatformFile(const PlatformFile&) = delete;
  PlatformFile& operator=(const PlatformFile&) = delete;

  long read(unsigned char* buffer, size_t capacity) override;
  bool rewind() override;
  bool write(const char* data, size_t size) override;

  bool rewindable() const override { return seekable_; }
  bool empty() override;
  bool close() override;
  FileIdentity identity() const override;
  Rendering rendering() const override;

  // Whether the file is a terminal.
  bool isTerminal() const;

 private:
  PlatformFile(int fd, bool owned);

  int fd_;
  bool owned_;
  bool seekable_ = false;
  bool regular_ = false;
  bool drained_ = false;  // a short read of a regular file met its end
  uint64_t offset_ = 0;
};

// Opens files through the operating system.
class PlatformFileOpener : public FileOpener {
 public:
  std::unique_ptr<OpenFile> openForReading(const std::string& name) override;
  std::unique_ptr<OpenFile> openForWriting(const std::string& name) override;
  std::unique_ptr<OpenFile> openControllingTerminal() override;
};

}  // namespace plovix

#endif  // PLOVIX_DRIVER_PLATFORM_H_
