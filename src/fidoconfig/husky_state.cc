#include "fidoconfig/husky_state.h"

#include "fidoconfig/config_text.h"
#include "fidoconfig/file_area_statement.h"
#include "fidoconfig/husky_wildcard.h"
#include "text/byte_classes.h"
#include "text/message_text.h"

namespace plovix {

bool HuskyState::splitGroup(std::string_view rest, std::string_view* name,
                            std::string_view* after) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  rest.remove_prefix(start);
  // The name ends at the first blank; only without one at the first tab.
  size_t end = rest.find(' ');
  if (end == std::string_view::npos) end = rest.find('\t');
  if (end == std::string_view::npos) return false;
  *name = rest.substr(0, end);
  *after = rest.substr(end);
  while (!after->empty() && (after->front() == ' ' || after->front() == '\t')) {
    after->remove_prefix(1);
  }
  return !after->empty();
}

std::string HuskyState::foldedName(std::string_view name) {
  std::string folded;
  for (char c : name) folded.push_back(foldedByte(c));
  return folded;
}

Status HuskyState::areaGroup(std::string_view rest) {
  std::string_view name;
  std::string_view patterns;
  if (rest.find_first_not_of(" \t") == std::string_view::npos) {
    return Status::failure("AreaGroup has no name");
  }
  if (!splitGroup(rest, &name, &patterns)) return Status::failure("AreaGroup has no patterns");
  auto found = byName_.emplace(foldedName(name), groups_.size());
  if (found.second) groups_.push_back(Group{std::string(name), {}, AreaSettings(), false});
  Group& group = groups_[found.first->second];
  // Patterns are separated by blanks, tabs or commas.
  size_t i = 0;
  while (i < patterns.size()) {
    size_t end = patterns.find_first_of(" \t,", i);
    if (end == std::string_view::npos) end = patterns.size();
    if (end > i) {
      HuskyWildcard wildcard;
      Status readable = HuskyWildcard::compile(patterns.substr(i, end - i), true, &wildcard);
      if (!readable.ok()) return readable;
      group.patterns.emplace_back(patterns.substr(i, end - i));
    }
    i = end + 1;
  }
  return Status();
}

Status HuskyState::areaGroupDefaults(std::string_view rest, Status* ignored) {
  std::string_view name;
  std::string_view params;
  if (rest.find_first_not_of(" \t") == std::string_view::npos) {
    return Status::failure("AreaGroupDefaults has no name");
  }
  if (!splitGroup(rest, &name, &params)) return Status::failure("AreaGroupDefaults has no options");
  auto found = byName_.find(foldedName(name));
  if (found == byName_.end()) {
    return Status::failure("AreaGroupDefaults for " + quotedContent(name) +
                           ", which no AreaGroup line before it defines");
  }
  // A group's defaults start from the EchoAreaDefaults and are read as an
  // echo area's; the library reports an option it refuses there, ignores
  // the rest of the line and goes on.
  Group& group = groups_[found->second];
  group.defaults = echoDefaults;
  group.hasDefaults = true;
  *ignored = readAreaDefaults(params, AreaKind::kEcho, &node, &group.defaults);
  return Status();
}

HuskyState::Start HuskyState::startFor(std::string_view name) const {
  for (const Group& group : groups_) {
    for (const std::string& pattern : group.patterns) {
      if (!huskyWildcardMatches(name, pattern)) continue;
      // The library copies the group's area whole, its kind with it: the
      // EchoAreaDefaults' for a group with defaults, none without.
      if (group.hasDefaults) return Start{&group.defaults, AreaKind::kEcho, &echoDefaults};
      return Start{&group.defaults, AreaKind::kNeither, nullptr};
    }
  }
  return Start{&fileDefaults, AreaKind::kFile, &fileDefaults};
}

}  // namespace plovix
