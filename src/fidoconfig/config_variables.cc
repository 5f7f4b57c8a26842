#include "fidoconfig/config_variables.h"

#include <algorithm>
#include <cstdlib>

#include "text/text_match.h"

namespace plovix {

bool processEnvironment(const std::string& name, std::string* value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) return false;
  value->assign(found);
  return true;
}

ConfigVariables::ConfigVariables(EnvironmentLookup environment, std::string configDir)
    : environment_(environment) {
  set("OS", "UNIX");
  set("module", "htick");
  set("configdir", configDir);
  // The library's escapes for bytes that would otherwise mean something.
  for (std::string_view escape : {"[", "`", "\"", "'", "#"}) set(escape, escape);
}

bool ConfigVariables::set(std::string_view name, std::string_view value) {
  for (auto it = variables_.begin(); it != variables_.end(); ++it) {
    if (equalsFolded(it->first, name)) {
      bytes_ -= it->first.size() + it->second.size();
      variables_.erase(it);
      break;
    }
  }
  if (value.empty()) return true;
  if (bytes_ + name.size() + value.size() > kRoom) return false;
  bytes_ += name.size() + value.size();
  variables_.emplace_back(std::string(name), std::string(value));
  return true;
}

bool ConfigVariables::find(std::string_view name, std::string* value) const {
  for (const auto& variable : variables_) {
    if (equalsFolded(variable.first, name)) {
      value->assign(variable.second);
      return true;
    }
  }
  // A name with a NUL byte cannot be in the environment.
  if (name.find('\0') != std::string_view::npos) return false;
  return environment_ != nullptr && environment_(std::string(name), value);
}

void ConfigVariables::expand(std::string_view line, size_t room, std::string* out,
                             Expansion* found) const {
  out->clear();
  std::string value;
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
      if (find(name, &value)) {
        out->append(value);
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
