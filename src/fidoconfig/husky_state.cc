#include "fidoconfig/husky_state.h"

#include <algorithm>

#include "fidoconfig/config_text.h"
#include "fidoconfig/file_area_statement.h"
#include "fidoconfig/husky_wildcard.h"
#include "text/byte_classes.h"
#include "text/message_text.h"
#include "text/text_match.h"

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

Status HuskyState::areaGroup(std::string_view rest) {
  std::string_view name;
  std::string_view patterns;
  if (rest.find_first_not_of(" \t") == std::string_view::npos) {
    return Status::failure("AreaGroup has no name");
  }
  if (!splitGroup(rest, &name, &patterns)) return Status::failure("AreaGroup has no patterns");
  // A name given again adds its patterns to the group where it first
  // stood, which keeps its place among the groups.
  auto found = byName_.emplace(foldedText(name), groups_.size());
  if (found.second) groups_.push_back(Group{std::string(name), {}, AreaSettings(), false});
  size_t index = found.first->second;
  // Patterns are separated by blanks, tabs or commas.
  size_t i = 0;
  std::string fixed;
  while (i < patterns.size()) {
    size_t end = patterns.find_first_of(" \t,", i);
    if (end == std::string_view::npos) end = patterns.size();
    if (end > i) {
      HuskyWildcard wildcard;
      Status readable = HuskyWildcard::compile(patterns.substr(i, end - i), true, &wildcard);
      if (!readable.ok()) return readable;
      bool prefix = false;
      if (wildcard.plainBytes(&fixed, &prefix)) {
        plainPatterns_.add(fixed, prefix, static_cast<uint32_t>(index));
      } else if (std::string lead = wildcard.lead(); !lead.empty()) {
        // Found by the bytes it begins with, then matched whole.
        uint32_t set = wildcardLeads_.add(lead, true, static_cast<uint32_t>(index));
        if (set == ledWildcards_.size()) ledWildcards_.emplace_back();
        ledWildcards_[set].push_back(LedWildcard{index, std::move(wildcard)});
      } else {
        groups_[index].wildcards.push_back(std::move(wildcard));
        withWildcards_.insert(index);
      }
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
  auto found = byName_.find(foldedText(name));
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
  // The library tries the groups in order, each with its patterns: the
  // first group any pattern of which matches is the lowest index that does.
  // Every area asks: the folded name goes into room kept from one to the next.
  foldLetters(name, &foldedScratch_);
  size_t first = plainPatterns_.lowestRank(foldedScratch_);
  wildcardLeads_.forEachMatch(foldedScratch_, [&](uint32_t set) {
    for (const LedWildcard& led : ledWildcards_[set]) {
      if (led.group < first && led.wildcard.matches(name)) first = led.group;
    }
  });
  for (size_t index : withWildcards_) {
    if (index >= first) break;
    const std::vector<HuskyWildcard>& wildcards = groups_[index].wildcards;
    if (std::any_of(wildcards.begin(), wildcards.end(),
                    [&](const HuskyWildcard& wildcard) { return wildcard.matches(name); })) {
      first = index;
    }
  }
  if (first >= groups_.size()) return Start{&fileDefaults, AreaKind::kFile, &fileDefaults};
  // The library copies the group's area whole, its kind with it: the
  // EchoAreaDefaults' for a group with defaults, none without.
  const Group& group = groups_[first];
  if (group.hasDefaults) return Start{&group.defaults, AreaKind::kEcho, &echoDefaults};
  return Start{&group.defaults, AreaKind::kNeither, nullptr};
}

}  // namespace plovix
