#ifndef PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_
#define PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_

#include <string>
#include <string_view>

namespace plovix {

// What a FileAreaDefaults line gives the FileArea lines after it, as far as
// it matters which areas store files and which lines the library refuses.
struct FileAreaDefaults {
  // How links subscribe by default; only one -r or -w may be given.
  enum class Subscribing { kReadWrite, kReadOnly, kWriteOnly };
  bool passthrough = false;
  Subscribing subscribing = Subscribing::kReadWrite;
};

// One FileArea line as the library reads it.
struct FileAreaStatement {
  std::string name;
  std::string path;  // as written, with a slash added unless it ends in one
  bool passthrough = false;
  bool hasDescription = false;
  std::string description;
};

// Reads the words after the keyword FileArea. `defaults` are those in force;
// `echoDescription` is the -d of the EchoAreaDefaults in force (null if
// none), which an area without its own -d takes; the description and the
// path are only put together `withDescription`. False, with the reason, when
// the library would refuse the line.
bool readFileArea(std::string_view rest, const FileAreaDefaults& defaults,
                  const std::string* echoDescription, bool withDescription,
                  FileAreaStatement* area, std::string* reason);

// Reads the words after the keyword FileAreaDefaults into `defaults`,
// which it replaces. False, with the reason, when the library would refuse
// the line.
bool readFileAreaDefaults(std::string_view rest, FileAreaDefaults* defaults,
                          std::string* reason);

// Reads the -d description of an EchoAreaDefaults line; false when it has
// none.
bool readEchoAreaDescription(std::string_view rest, std::string* description);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_
