#include "output/ng_path.h"

#include <algorithm>

#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// `path` turned into a directory of the revival, in place.
void makeNgDirectory(std::string* path) {
  std::replace(path->begin(), path->end(), '\\', '/');
  // The revival joins file names straight onto the directory.
  if (!path->empty() && path->back() != '/') path->push_back('/');
}

}  // namespace

void assignNgPath(std::string_view path, const std::vector<NgPathRule>& rules, std::string* out) {
  auto rule = std::find_if(rules.begin(), rules.end(), [path](const NgPathRule& each) {
    return patternMatches(each.pattern, path);
  });
  if (rule == rules.end()) {
    out->assign(path);
  } else {
    // A match means the pattern is not empty.
    size_t replaced = rule->pattern.back() == '*' ? rule->pattern.size() - 1 : path.size();
    out->assign(withoutTrailingBlanks(rule->replacement));
    out->append(path.substr(replaced));
  }
  makeNgDirectory(out);
}

std::string ngDirectory(std::string_view path) {
  std::string directory(path);
  makeNgDirectory(&directory);
  return directory;
}

}  // namespace plovix
