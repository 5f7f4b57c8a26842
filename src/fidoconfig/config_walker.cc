#include "fidoconfig/config_walker.h"

#include <algorithm>
#include <utility>

#include "text/text_match.h"

namespace plovix {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsFolded(text.substr(0, prefix.size()), prefix);
}

std::string_view trimmed(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isSpace(text[start])) ++start;
  size_t end = text.size();
  while (end > start && isSpace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The library's wildcards: * any run, ? any byte, # a digit; case ignored.
bool wildcardMatches(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || (pattern[p] == '#' && text[t] >= '0' && text[t] <= '9') ||
                (pattern[p] != '#' && lower(pattern[p]) == lower(text[t])))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Cuts the comment off `line`, whose first non-blank byte is at `start`, and
// the blanks at its end.
void cutComment(std::string_view* line, size_t start, char commentChar) {
  if (start < line->size() && (*line)[start] == commentChar) {
    *line = line->substr(0, start);
  } else {
    for (size_t i = start + 1; i < line->size(); ++i) {
      i = line->find(commentChar, i);
      if (i == std::string_view::npos) break;
      char before = (*line)[i - 1];
      if ((before == ' ' || before == '\t') && (i + 1 == line->size() || isSpace((*line)[i + 1]))) {
        *line = line->substr(0, i - 1);
        break;
      }
    }
  }
  while (line->size() > start && isSpace(line->back())) line->remove_suffix(1);
}

bool findFolded(std::string_view text, std::string_view part) {
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (equalsFolded(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

bool isRelative(const std::string& path) { return path.empty() || path[0] != '/'; }

}  // namespace

struct ConfigWalker::OpenConfig {
  OpenConfig(std::unique_ptr<OpenFile> opened, int fileIndex)
      : file(std::move(opened)), lines(file.get()), index(fileIndex) {}
  std::unique_ptr<OpenFile> file;
  ConfigLineReader lines;
  int index;
};

std::string configDirOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string("./") : name.substr(0, slash + 1);
}

ConfigWalker::ConfigWalker(FileOpener* opener, std::string mainName,
                           std::unique_ptr<OpenFile> main, EnvironmentLookup environment)
    : opener_(opener), variables_(environment, configDirOf(mainName)) {
  identities_.push_back(main->identity());
  fileNames_.push_back(std::move(mainName));
  stack_.push_back(std::make_unique<OpenConfig>(std::move(main), 0));
}

ConfigWalker::~ConfigWalker() {
  for (auto& open : stack_) open->file->close();
}

void ConfigWalker::problem(size_t line, std::string message, bool refused) {
  int file = stack_.empty() ? 0 : stack_.back()->index;
  problems_.push_back(ConfigProblem{file, line, std::move(message), refused, linesRead_});
  refused_ = refused_ || refused;
}

void ConfigWalker::addProblem(const ConfigStatement& at, std::string message, bool refused) {
  problems_.push_back(ConfigProblem{at.file, at.line, std::move(message), refused, at.order});
  refused_ = refused_ || refused;
}

bool ConfigWalker::next(ConfigStatement* statement) {
  while (!stack_.empty()) {
    OpenConfig& top = *stack_.back();
    std::string_view line;
    ConfigLineReader::Result result = top.lines.next(&line);
    size_t lineNumber = top.lines.firstLine();
    ++linesRead_;
    if (result == ConfigLineReader::Result::kEnd ||
        result == ConfigLineReader::Result::kReadFailed) {
      if (result == ConfigLineReader::Result::kReadFailed) {
        readError_ = true;
        problem(lineNumber, "a read failed: " + top.file->failureReason(), true);
      }
      top.file->close();
      stack_.pop_back();
      continue;
    }
    if (result == ConfigLineReader::Result::kTooLong) {
      problem(lineNumber, "line longer than 64 KiB", true);
      continue;
    }
    size_t start = 0;
    while (start < line.size() && isSpace(line[start])) ++start;
    cutComment(&line, start, commentChar_);
    if (directive(line, start, lineNumber) || !taken() || start == line.size()) continue;
    statement->file = top.index;
    statement->line = lineNumber;
    statement->order = linesRead_;
    // A statement with a command is reported once; what is left of it
    // without the command's output would only bring false findings.
    std::string_view text = line.substr(start);
    // Most lines have nothing to put in and are handed out as they are.
    if (text.find('[') != std::string_view::npos || text.find('`') != std::string_view::npos) {
      if (expandChecked(text, lineNumber, true, &expanded_)) continue;
      text = expanded_;
    }
    statement->text = trimmed(text);
    if (statement->text.empty()) continue;
    return true;
  }
  for (const Condition& open : conditions_) {
    problems_.push_back(ConfigProblem{open.file, open.line, "if without endif", false, linesRead_});
  }
  conditions_.clear();
  falseLevels_ = 0;
  return false;
}

bool ConfigWalker::expandChecked(std::string_view line, size_t lineNumber, bool report,
                                 std::string* out) {
  Expansion found;
  variables_.expand(line, ConfigLineReader::kLineRoom, out, &found);
  if (!report) return false;
  if (found.command) problem(lineNumber, "commands in the configuration are not run", true);
  if (found.tooLong) problem(lineNumber, "line longer than 64 KiB once its variables are put in", true);
  std::sort(found.unresolved.begin(), found.unresolved.end());
  found.unresolved.erase(std::unique(found.unresolved.begin(), found.unresolved.end()),
                         found.unresolved.end());
  for (const std::string& name : found.unresolved) {
    problem(lineNumber, "[" + name + "] is set nowhere and stands for nothing", false);
  }
  return found.command;
}

void ConfigWalker::setState(bool state) {
  Condition& top = conditions_.back();
  if (top.state != state) {
    if (state) {
      --falseLevels_;
    } else {
      ++falseLevels_;
    }
  }
  top.state = state;
}

void ConfigWalker::push(bool state, size_t lineNumber) {
  if (conditions_.size() >= kConditionDepth) {
    problem(lineNumber, "conditionals nested deeper than 4096", true);
    return;
  }
  int file = stack_.back()->index;
  conditions_.push_back(Condition{true, false, state, file, lineNumber});
  setState(state);
}

bool ConfigWalker::directive(std::string_view line, size_t start, size_t lineNumber) {
  std::string_view text = line.substr(start);
  bool outerTaken = taken();
  // Every directive begins with c, e, i or s; most lines begin otherwise.
  char first = text.empty() ? '\0' : lower(text[0]);
  if (first != 'c' && first != 'e' && first != 'i' && first != 's') return !outerTaken;
  if (startsWithFolded(text, "if ")) {
    expandChecked(line, lineNumber, outerTaken, &expanded_);
    push(evaluate(expanded_.substr(std::min(expanded_.size(), start + 3)), lineNumber), lineNumber);
    return true;
  }
  bool negated = startsWithFolded(text, "ifndef ");
  if (negated || startsWithFolded(text, "ifdef ")) {
    expandChecked(line, lineNumber, outerTaken, &expanded_);
    std::string_view name = trimmed(std::string_view(expanded_).substr(std::min(expanded_.size(), start + 6)));
    if (name.empty()) {
      problem(lineNumber, "ifdef without a name", true);
      return true;
    }
    std::string value;
    push(variables_.find(name, &value) != negated, lineNumber);
    return true;
  }
  if (startsWithFolded(text, "elseif ") || startsWithFolded(text, "elif ")) {
    if (conditions_.empty() || conditions_.back().inElse) {
      problem(lineNumber, "elseif without if", true);
      return true;
    }
    Condition& top = conditions_.back();
    bool reportHere = falseLevels_ == (top.state ? 0 : 1);
    expandChecked(line, lineNumber, reportHere, &expanded_);
    if (top.wasTrue) {
      setState(false);
    } else {
      size_t blank = expanded_.find(' ', start);
      bool state = evaluate(blank == std::string::npos ? std::string() : expanded_.substr(blank),
                            lineNumber);
      conditions_.back().wasTrue = state;
      setState(state);
    }
    return true;
  }
  if (startsWithFolded(text, "else")) {
    if (conditions_.empty() || conditions_.back().inElse) {
      problem(lineNumber, "else without if", true);
      return true;
    }
    conditions_.back().inElse = true;
    setState(!conditions_.back().wasTrue);
    return true;
  }
  if (startsWithFolded(text, "endif")) {
    if (conditions_.empty()) {
      problem(lineNumber, "endif without if", true);
      return true;
    }
    setState(true);
    conditions_.pop_back();
    return true;
  }
  if (!outerTaken) return true;
  if (startsWithFolded(text, "set ")) {
    expandChecked(line, lineNumber, true, &expanded_);
    setVariable(expanded_.substr(start), lineNumber);
    return true;
  }
  if (startsWithFolded(text, "include")) {
    expandChecked(line, lineNumber, true, &expanded_);
    std::string_view name(expanded_);
    name.remove_prefix(std::min(expanded_.size(), start + 7));
    while (!name.empty() && (name[0] == ' ' || name[0] == '\t')) name.remove_prefix(1);
    while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
    bool fromConfigDir = findFolded(text, "[configdir]");
    include(std::string(name), fromConfigDir, lineNumber);
    return true;
  }
  if (startsWithFolded(text, "commentchar") && text.size() > 11 && isSpace(text[11])) {
    changeCommentChar(std::string(trimmed(text.substr(11))));
    return true;
  }
  return false;
}

// An if expression: A==B, A!=B, A=~B or A!~B, perhaps after "not ".
bool ConfigWalker::evaluate(const std::string& expression, size_t lineNumber) {
  std::string_view text = trimmed(expression);
  bool result = true;
  if (text.size() >= 4 && startsWithFolded(text, "not ")) {
    result = false;
    text = trimmed(text.substr(4));
  }
  bool inQuote = false;
  size_t op = 0;
  for (; op < text.size(); ++op) {
    char c = text[op];
    char after = op + 1 < text.size() ? text[op + 1] : '\0';
    if (c == '\\' && (after == '\\' || after == '"')) {
      ++op;
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
      continue;
    }
    if (!inQuote && (c == '=' || c == '!') && (after == '=' || after == '~')) break;
  }
  if (op >= text.size()) {
    problem(lineNumber, "if expression without ==, !=, =~ or !~", true);
    return result;
  }
  if (text[op] == '!') result = !result;
  bool wildcard = text[op + 1] == '~';
  std::string_view left = trimmed(text.substr(0, op));
  std::string_view right = trimmed(text.substr(op + 2));
  // As the library does: a wildcard match turns the result round, so =~
  // comes out inverted; htick sees it that way.
  bool differs = wildcard ? wildcardMatches(left, right) : !equalsFolded(left, right);
  return differs ? !result : result;
}

void ConfigWalker::include(const std::string& name, bool fromConfigDir, size_t lineNumber) {
  if (isRelative(name) && !fromConfigDir) {
    problem(lineNumber, "include " + name + " is read from the working folder of whoever runs "
                        "the program; write [configdir]" + name + " for the folder of this "
                        "configuration", false);
  }
  if (stack_.size() >= kIncludeDepth) {
    problem(lineNumber, "includes nested deeper than 64", true);
    return;
  }
  std::string reason;
  std::unique_ptr<OpenFile> file = opener_->openForReading(name, &reason);
  if (!file) {
    problem(lineNumber, "cannot read include " + name + ": " + reason, true);
    return;
  }
  FileIdentity identity = file->identity();
  if (!identity.regular) {
    file->close();
    problem(lineNumber, "include " + name + " is not a regular file", true);
    return;
  }
  for (size_t i = 0; i < identities_.size(); ++i) {
    if (identity.sameRegularFile(identities_[i])) {
      file->close();
      problem(lineNumber, "include " + name + " is read already, as " + fileNames_[i], true);
      return;
    }
  }
  int index = static_cast<int>(fileNames_.size());
  fileNames_.push_back(name);
  identities_.push_back(identity);
  stack_.push_back(std::make_unique<OpenConfig>(std::move(file), index));
}

void ConfigWalker::setVariable(const std::string& text, size_t lineNumber) {
  size_t equals = text.find('=', 4);
  if (equals == std::string::npos) {
    problem(lineNumber, "set without =", true);
    return;
  }
  std::string_view name = trimmed(std::string_view(text).substr(4, equals - 4));
  std::string_view value(text);
  value.remove_prefix(equals + 1);
  while (!value.empty() && isSpace(value[0])) value.remove_prefix(1);
  if (!value.empty() && value[0] == '"') {
    value.remove_prefix(1);
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '"' && (i == 0 || value[i - 1] != '\\')) {
        value = value.substr(0, i);
        break;
      }
    }
  }
  if (!variables_.set(name, value)) {
    problem(lineNumber, "variables hold more than 1 MiB", true);
  }
}

void ConfigWalker::changeCommentChar(const std::string& text) {
  if (text.empty() || std::string_view("!#$%;").find(text[0]) == std::string_view::npos) return;
  variables_.set(std::string(1, commentChar_), "");
  commentChar_ = text[0];
  variables_.set(std::string(1, commentChar_), std::string(1, commentChar_));
}

}  // namespace plovix
