#ifndef PLOVIX_FIDOCONFIG_CONFIG_VARIABLES_H_
#define PLOVIX_FIDOCONFIG_CONFIG_VARIABLES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plovix {

// Looks up an environment variable: true and its value when it is set.
using EnvironmentLookup = bool (*)(const std::string& name, std::string* value);

// The process's own environment.
bool processEnvironment(const std::string& name, std::string* value);

// What putting the variables into one line found.
struct Expansion {
  bool command = false;                 // the line holds a `command`, which is not run
  bool tooLong = false;                 // the result passed the line room and was cut
  std::vector<std::string> unresolved;  // names of [NAME]s that are defined nowhere
};

// The variables of a Husky configuration: those of `set` lines (names
// compared ignoring case), then the environment (exact case).
class ConfigVariables {
 public:
  // Starts with the library's own variables; `configDir` is the folder of
  // the main configuration with its trailing slash.
  ConfigVariables(EnvironmentLookup environment, const std::string& configDir);

  // Sets `name` to `value`; an empty value removes it. False when the
  // variables would hold more than they may.
  bool set(std::string_view name, std::string_view value);
  // The value of `name`: a set variable, else the environment; false when
  // neither has it or the set value is empty.
  bool find(std::string_view name, std::string* value) const;
  // Replaces every [NAME] of `line` by its value into `out`, at most
  // `room` bytes; a `command` is dropped and noted, never run.
  void expand(std::string_view line, size_t room, std::string* out, Expansion* found) const;

  // The most bytes the names and values of set variables may hold.
  static constexpr size_t kRoom = 1024 * 1024;

 private:
  // `name` with A to Z taken as a to z: set names compare so.
  static std::string key(std::string_view name);
  // The value of `name` as a [NAME] reads it, or null; valid until the next
  // lookup or set.
  const std::string* lookUp(std::string_view name) const;
  // Keeps `value` as the answer for `name`; returns it.
  const std::string* remember(std::string_view name, const std::string* value) const;

  EnvironmentLookup environment_;
  std::unordered_map<std::string, std::string> variables_;  // by key()
  // Names looked up in the environment: whether it has them, and the value.
  mutable std::unordered_map<std::string, std::pair<bool, std::string>> environmentSeen_;
  mutable size_t environmentBytes_ = 0;
  mutable std::string lookup_;  // a name being looked up, reused
  // The last name looked up and its answer, while no set line came.
  struct LastLookup {
    bool valid = false;
    std::string name;
    const std::string* value = nullptr;
  };
  mutable LastLookup last_;
  mutable std::string beyondRoom_;  // an environment value past the room
  size_t bytes_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONFIG_VARIABLES_H_
