#ifndef PLOVIX_FIDOCONFIG_HUSKY_STATE_H_
#define PLOVIX_FIDOCONFIG_HUSKY_STATE_H_

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fidoconfig/area_settings.h"
#include "fidoconfig/husky_node.h"
#include "fidoconfig/husky_wildcard.h"
#include "text/pattern_index.h"
#include "text/status.h"

namespace plovix {

// What the statements read so far give the FileArea lines after them: the
// node and its links, the defaults in force and the area groups.
struct HuskyState {
  HuskyNode node;
  AreaSettings fileDefaults;
  AreaSettings echoDefaults;

  // Reads the words after AreaGroup: a group's name and more patterns.
  Status areaGroup(std::string_view rest);
  // Reads the words after AreaGroupDefaults. Fails where the library
  // refuses the line; `ignored` tells an option the library only complains
  // about, ignoring the rest of the line.
  Status areaGroupDefaults(std::string_view rest, Status* ignored);
  // What a FileArea starts from.
  struct Start {
    const AreaSettings* defaults;
    AreaKind kind;  // the kind its options are read as
    // Whose links the library subscribes the area to (as many as
    // `defaults` has); null when it has none.
    const AreaSettings* linksFrom;
  };
  // The start of the FileArea whose first word is `name`: the defaults of
  // the first group (in the order of the groups' first lines) one of whose
  // patterns matches it, else the FileAreaDefaults.
  Start startFor(std::string_view name) const;

 private:
  struct Group {
    std::string name;
    std::vector<HuskyWildcard> wildcards;  // its patterns that no index can hold
    AreaSettings defaults;
    bool hasDefaults = false;
  };
  // Splits `rest` into a group's name and what follows it, as the library
  // does; false when there is nothing after the name.
  static bool splitGroup(std::string_view rest, std::string_view* name, std::string_view* after);

  std::vector<Group> groups_;
  std::unordered_map<std::string, size_t> byName_;  // folded name to index
  // The patterns of plain bytes, and those ending in stars, ranked by
  // their group's index: most patterns are an area's name or a prefix of
  // names, and a lookup then costs the same for 20,000 groups as for one.
  PatternIndex plainPatterns_;
  // The other patterns that begin with bytes of their own, by those bytes
  // (a set of the index holds those of one beginning), each with its group.
  struct LedWildcard {
    size_t group;
    HuskyWildcard wildcard;
  };
  PatternIndex wildcardLeads_;
  std::vector<std::vector<LedWildcard>> ledWildcards_;  // by set of wildcardLeads_
  // The groups with patterns that begin with no byte of their own (a
  // star, a ?, a class), in order.
  std::set<size_t> withWildcards_;
  mutable std::string foldedScratch_;  // the name startFor looks up, folded
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_HUSKY_STATE_H_
