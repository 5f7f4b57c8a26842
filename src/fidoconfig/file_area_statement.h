#ifndef PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_
#define PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_

#include <string>
#include <string_view>

#include "fidoconfig/area_settings.h"
#include "fidoconfig/husky_node.h"
#include "text/status.h"

namespace plovix {

// One FileArea line as the library reads it.
struct FileAreaStatement {
  std::string name;
  // As written; for an area read as a file area a slash is added unless it
  // ends in one.
  std::string path;
  bool passthrough = false;
  std::string description;
  // What the line's options give, kept from one line to the next so that
  // reading a line allocates nothing once its like was read.
  AreaSettings settings;
};

// What a FileArea line starts from: the defaults in force for it.
struct FileAreaStart {
  // The FileAreaDefaults, or the AreaGroupDefaults of the group whose
  // pattern matches the area's name.
  const AreaSettings* defaults = nullptr;
  // The kind the area's options are read as.
  AreaKind kind = AreaKind::kFile;
  // The defaults whose links the library subscribes the area to, as many
  // of them as `defaults` has links; null when it has none.
  const AreaSettings* linksFrom = nullptr;
  // The -d of the EchoAreaDefaults in force, or null; an area without its
  // own -d takes it.
  const std::string* echoDescription = nullptr;
};

// Reads the words after the keyword FileArea. The description and the
// path are only put together `withDescription`. Fails, with the reason,
// where the library would refuse the line.
Status readFileArea(std::string_view rest, const FileAreaStart& start, HuskyNode* node,
                    bool withDescription, FileAreaStatement* area);

// The name of the area a FileArea line defines, as the library looks up
// its group with it: the first word, quotes kept.
std::string_view fileAreaWord(std::string_view rest);

// Reads the words after FileAreaDefaults, EchoAreaDefaults (`kind` file or
// echo) or the name of AreaGroupDefaults (echo) on top of `settings`.
// Fails, with the reason, where the library would refuse the line.
Status readAreaDefaults(std::string_view rest, AreaKind kind, HuskyNode* node,
                        AreaSettings* settings);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_FILE_AREA_STATEMENT_H_
