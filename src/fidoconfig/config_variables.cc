#include "fidoconfig/config_variables.h"

#include <algorithm>
#include <cstdlib>

#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

bool processEnvironment(const std::string& name, std::string* value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) return false;
  value->assign(found);
  return true;
}

ConfigVariables::ConfigVariables(EnvironmentLookup environment, const std::string& configDir)
    : environment_(environment) {
  set("OS", "UNIX");
  set("module", "htick");
  set("configdir", configDir);
  // The library's escapes for bytes that would otherwise mean something.
  for (std::string_view escape : {"[", "`", "\"", "'", "#"}) set(escape, escape);
}

std::string ConfigVariables::key(std::string_view name) { return foldedText(name); }

bool ConfigVariables::set(std::string_view name, std::string_view value) {
  last_.valid = false;
  std::string folded = key(name);
  auto found = variables_.find(folded);
  if (found != variables_.end()) {
    bytes_ -= name.size() + found->second.size();
    variables_.erase(found);
  }
  if (value.empty()) return true;
  if (bytes_ + name.size() + value.size() > kRoom) return false;
  bytes_ += name.size() + value.size();
  variables_.emplace(std::move(folded), std::string(value));
  return true;
}

bool ConfigVariables::find(std::string_view name, std::string* value) const {
  const std::string* found = lookUp(name);
  if (found == nullptr) return false;
  value->assign(*found);
  return true;
}

const std::string* ConfigVariables::lookUp(std::string_view name) const {
  // Line after line names the same variable ([FILES]): the last answer is
  // kept until a set line changes the variables.
  if (last_.valid && name == last_.name) return last_.value;
  lookup_.assign(name);
  for (char& c : lookup_) c = foldedByte(c);
  auto found = variables_.find(lookup_);
  if (found != variables_.end()) return remember(name, &found->second);
  // A name with a NUL byte cannot be in the environment.
  if (name.find('\0') != std::string_view::npos || environment_ == nullptr) {
    return remember(name, nullptr);
  }
  // The environment does not change while the configuration is read: each
  // name is looked up there once.
  lookup_.assign(name);
  auto known = environmentSeen_.find(lookup_);
  if (known == environmentSeen_.end()) {
    std::string text;
    bool set = environment_(lookup_, &text);
    if (environmentBytes_ + name.size() + text.size() > kRoom) {
      // Past the room nothing is kept, the answer neither.
      if (!set) return nullptr;
      beyondRoom_ = std::move(text);
      return &beyondRoom_;
    }
    environmentBytes_ += name.size() + text.size();
    known = environmentSeen_.emplace(lookup_, std::make_pair(set, std::move(text))).first;
  }
  return remember(name, known->second.first ? &known->second.second : nullptr);
}

const std::string* ConfigVariables::remember(std::string_view name,
                                             const std::string* value) const {
  last_.valid = true;
  last_.name.assign(name);
  last_.value = value;
  return value;
}

void ConfigVariables::expand(std::string_view line, size_t room, std::string* out,
                             Expansion* found) const {
  out->clear();
  size_t i = 0;
  // The next [ and ` at or after i (the line's end when there is none),
  // each looked for again only once i has passed it.
  size_t bracket = std::min(line.find('['), line.size());
  size_t backtick = std::min(line.find('`'), line.size());
  while (i < line.size() && out->size() <= room) {
    // Plain runs are copied whole up to the next byte that may start
    // something.
    if (bracket < i) bracket = std::min(line.find('[', i), line.size());
    if (backtick < i) backtick = std::min(line.find('`', i), line.size());
    size_t special = std::min(bracket, backtick);
    out->append(line.data() + i, special - i);
    i = special;
    if (i == line.size()) break;
    char c = line[i];
    size_t close = line.find(c == '`' ? '`' : ']', i + 1);
    if (close == std::string_view::npos) {
      out->push_back(c);  // a lone [ or ` is text
      ++i;
      continue;
    }
    if (c == '`') {
      found->command = true;
    } else {
      std::string_view name = line.substr(i + 1, close - i - 1);
      if (const std::string* value = lookUp(name)) {
        out->append(*value);
      } else {
        found->unresolved.emplace_back(name);
      }
    }
    i = close + 1;
  }
  if (out->size() > room) {
    out->resize(room);
    found->tooLong = true;
  }
}

}  // namespace plovix
