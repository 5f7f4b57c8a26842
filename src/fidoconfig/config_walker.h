#ifndef PLOVIX_FIDOCONFIG_CONFIG_WALKER_H_
#define PLOVIX_FIDOCONFIG_CONFIG_WALKER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fidoconfig/condition_stack.h"
#include "fidoconfig/config_line_reader.h"
#include "fidoconfig/config_variables.h"
#include "fidoconfig/problem_log.h"
#include "os/env.h"

namespace plovix {

// One statement of a taken branch, its variables put in.
struct ConfigStatement {
  int file;
  size_t line;
  size_t order;  // the count of lines read before it, over all files
  // Without leading and trailing blanks, the keyword first; valid until the
  // walker reads on.
  std::string_view text;
};

// Walks a Husky configuration and its includes in the order the library
// reads them: comments cut, conditionals followed, variables set and put
// in, included files read where they are named. Directives are handled
// here; every other line of a taken branch comes out as a statement.
class ConfigWalker {
 public:
  // Deepest nesting of included files taken; far past any real
  // configuration, it keeps memory bounded on any input.
  static constexpr size_t kIncludeDepth = 64;

  // Reads `mainName`, opened as `main`, and opens its includes through
  // `opener`; both must outlive the walker.
  ConfigWalker(Env* opener, std::string mainName, std::unique_ptr<OpenFile> main,
               EnvironmentLookup environment);
  ConfigWalker(const ConfigWalker&) = delete;
  ConfigWalker& operator=(const ConfigWalker&) = delete;
  ~ConfigWalker();

  // The next statement; false at the end of the configuration.
  bool next(ConfigStatement* statement);

  // Notes a problem of the kind `kind` on the line of the statement `at`.
  void addProblem(const ConfigStatement& at, std::string_view kind, std::string message,
                  bool refused);
  // The problems kept so far (ProblemLog), in the order they were met.
  const std::vector<ConfigProblem>& problems() const { return problems_.problems(); }
  // Counts, once all is read, the problems of each kind that were not kept.
  void finishProblems() { problems_.finish(); }
  // Whether a refused line has been met.
  bool refused() const { return refused_; }
  // A read of some file failed.
  bool readError() const { return readError_; }
  // The names of the files opened, the main one first, in opening order.
  const std::vector<std::string>& fileNames() const { return fileNames_; }
  // The identities of the files opened, in the same order.
  const std::vector<FileIdentity>& fileIdentities() const { return identities_; }

 private:
  struct OpenConfig;

  // Notes a problem of the kind `kind` on line `line` of the file being read.
  void problem(size_t line, std::string_view kind, std::string message, bool refused);
  // Handles the line when it is a directive or in a branch not taken;
  // false when it is a statement. `start` is where its first word begins.
  bool directive(std::string_view line, size_t start, size_t lineNumber);
  // Handles if, ifdef, ifndef, elseif, else and endif; false for others.
  bool conditional(std::string_view line, size_t start, size_t lineNumber);
  // The value of an if expression; a malformed one is noted.
  bool condition(std::string_view expression, size_t lineNumber);
  // Opens a conditional; one nested too deep is noted.
  void open(bool state, ConditionStack::Opened where);
  // Puts the variables of `line` into `out`; when `report`, notes what it
  // found and returns whether the line holds a command.
  bool expandChecked(std::string_view line, size_t lineNumber, bool report, std::string* out);
  // Reads the file `name` next; `fromConfigDir` when its line names it
  // through [configdir].
  void include(const std::string& name, bool fromConfigDir, size_t lineNumber);
  // Carries out the set line `text` (its variables put in).
  void setVariable(const std::string& text, size_t lineNumber);
  // Takes the first character of `text` as the comment character, if it is
  // one the library allows.
  void changeCommentChar(const std::string& text);

  Env* opener_;
  ConfigVariables variables_;
  std::vector<std::unique_ptr<OpenConfig>> stack_;
  std::vector<std::string> fileNames_;
  std::vector<FileIdentity> identities_;
  ConditionStack conditions_;
  char commentChar_ = '#';
  ProblemLog problems_;
  bool refused_ = false;
  bool readError_ = false;
  size_t linesRead_ = 0;
  std::string expanded_;
};

// Opens the configuration file `name` without waiting: a regular file, or a
// device that reads as empty (/dev/null); anything else fails at once.
Status openConfigFile(Env* opener, const std::string& name, std::unique_ptr<OpenFile>* file);

// The folder of `name` with its trailing slash, "./" for a bare name.
std::string configDirOf(const std::string& name);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONFIG_WALKER_H_
