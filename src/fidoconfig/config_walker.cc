/*
 * Turns a main configuration and the files it includes into one run of statements, in the order
 * their lines are met. next() takes logical lines from the innermost open file, cuts the comment
 * off, and lets directive() act on conditionals, set, include and commentchar; other lines in a
 * taken branch are handed out with their variables put in. An include pushes a file on stack_, and
 * its end pops it, so reading goes on after the include line. The conditionals, the variables and
 * the comment character belong to the walk and not to a file, so a change made in an included file
 * still holds in the one that includes it. What goes wrong is collected in problems_ while reading
 * goes on, and refused_ stays set once a refused problem was added.
 */
#include "fidoconfig/config_walker.h"

#include <algorithm>
#include <utility>

#include "fidoconfig/config_text.h"
#include "text/byte_classes.h"
#include "text/message_text.h"

namespace plovix {

namespace {

// Cuts the comment off `line`, whose first non-blank byte is at `start`, and
// the blanks at its end.
void cutComment(std::string_view* line, size_t start, char commentChar) {
  // Only the leading blanks are left then, so next() finds start equal to the line's size and
  // passes the line over.
  if (start < line->size() && (*line)[start] == commentChar) {
    *line = line->substr(0, start);
  } else {
    // Further on, the comment character counts only between a blank or tab and white space or the
    // line's end. With # as that character, "a # b" becomes "a", while "a#b", "a #b" and "a [#] b"
    // stay whole; the last is how a statement writes the character itself.
    for (size_t i = start + 1; i < line->size(); ++i) {
      i = line->find(commentChar, i);
      if (i == std::string_view::npos) break;
      char before = (*line)[i - 1];
      if ((before == ' ' || before == '\t') &&
          (i + 1 == line->size() || isSpaceByte((*line)[i + 1]))) {
        *line = line->substr(0, i - 1);
        break;
      }
    }
  }
  while (line->size() > start && isSpaceByte(line->back())) line->remove_suffix(1);
}

// `text` from `position` on; empty when it is shorter.
std::string_view from(std::string_view text, size_t position) {
  // A position of npos, from a search that found nothing, also gives the empty text here, where
  // substr would throw.
  return position < text.size() ? text.substr(position) : std::string_view();
}

bool findFolded(std::string_view text, std::string_view part) {
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (equalsFolded(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

// An empty path counts as relative too, so an include without a name is reported as such before
// opening it is tried.
bool isRelative(const std::string& path) { return path.empty() || path[0] != '/'; }

constexpr std::string_view kUnsetVariable = "an unset variable";

}  // namespace

// Keeps a file together with the reader that cuts it into lines. The reader holds a bare pointer
// to the file, so `file` must stay declared before `lines`: it is then set first and destroyed
// last.
struct ConfigWalker::OpenConfig {
  OpenConfig(std::unique_ptr<OpenFile> opened, int fileIndex)
      : file(std::move(opened)), lines(file.get()), index(fileIndex) {}
  std::unique_ptr<OpenFile> file;
  ConfigLineReader lines;
  int index;
};

Status openConfigFile(Env* opener, const std::string& name, std::unique_ptr<OpenFile>* file) {
  Status opened = opener->openWithoutWaiting(name, file);
  if (!opened.ok() || (*file)->identity().regular) return opened;
  // Only what reads as empty at once is taken (the null device, the one
  // device opened without waiting): one read tells.
  unsigned char byte;
  size_t count = 0;
  if ((*file)->read(&byte, 1, &count).ok() && count == 0) return Status();
  (*file)->close().ignore();  // refused before anything was taken from it
  // The caller is left without a file, as the one opened here is closed already.
  file->reset();
  return Status::failure("is not a regular file");
}

// Keeps the slash, so a name can be put right after it: "/etc/ftn/config" gives "/etc/ftn/",
// "/config" gives "/", and a bare "config" gives "./".
std::string configDirOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string("./") : name.substr(0, slash + 1);
}

ConfigWalker::ConfigWalker(Env* opener, std::string mainName, std::unique_ptr<OpenFile> main,
                           EnvironmentLookup environment)
    : opener_(opener), variables_(environment, configDirOf(mainName)) {
  // The main file takes index 0 in identities_, fileNames_ and its OpenConfig alike; include()
  // keeps the three in step for later files.
  identities_.push_back(main->identity());
  fileNames_.push_back(std::move(mainName));
  stack_.push_back(std::make_unique<OpenConfig>(std::move(main), 0));
}

ConfigWalker::~ConfigWalker() {
  // Files only read: their close tells nothing of what was read.
  for (auto& open : stack_) open->file->close().ignore();
}

// Places the problem in the innermost open file, so it must be called before that file is popped
// from stack_. With no file open it falls to the main one.
void ConfigWalker::problem(size_t line, std::string_view kind, std::string message, bool refused) {
  int file = stack_.empty() ? 0 : stack_.back()->index;
  problems_.add(kind, ConfigProblem{file, line, std::move(message), refused, linesRead_});
  refused_ = refused_ || refused;
}

// For a statement handed out earlier: its own file, line and order are used, since the walk may
// have gone on to another line or file by now.
void ConfigWalker::addProblem(const ConfigStatement& at, std::string_view kind, std::string message,
                              bool refused) {
  problems_.add(kind, ConfigProblem{at.file, at.line, std::move(message), refused, at.order});
  refused_ = refused_ || refused;
}

bool ConfigWalker::next(ConfigStatement* statement) {
  while (!stack_.empty()) {
    // The reference outlives a push by include(), which may move the pointers in stack_ but not
    // the OpenConfig they point to. The pop below destroys it, so nothing may use `top` after
    // that.
    OpenConfig& top = *stack_.back();
    std::string_view line;
    ConfigLineReader::Result result = top.lines.next(&line);
    size_t lineNumber = top.lines.firstLine();
    // Counts over all files, and ends of files too, so it gives an order and not a number of
    // lines. A statement in an included file gets a higher number than the include line and a
    // lower one than the lines after it.
    ++linesRead_;
    if (result == ConfigLineReader::Result::kEnd ||
        result == ConfigLineReader::Result::kReadFailed) {
      // A failed read ends this file only; the file that includes it is still read on, and what
      // was read of the broken line is dropped.
      if (result == ConfigLineReader::Result::kReadFailed) {
        readError_ = true;
        problem(lineNumber, "a failed read", "a read failed: " + top.file->failure().reason(),
                true);
      }
      top.file->close().ignore();  // only read: see the destructor
      stack_.pop_back();
      continue;
    }
    if (top.lines.endsInJoin() && result == ConfigLineReader::Result::kLine) {
      problem(lineNumber, "a crash of the library",
              "the file ends in a continuation (a blank "
              "and a backslash): the library crashes on it",
              true);
    }
    if (result == ConfigLineReader::Result::kTooLong) {
      problem(lineNumber, "a line too long", "line longer than 64 KiB", true);
      continue;
    }
    size_t start = 0;
    while (start < line.size() && isSpaceByte(static_cast<unsigned char>(line[start]))) ++start;
    cutComment(&line, start, commentChar_);
    // directive() has to come first, even where lines are not read: an if or endif inside a branch
    // not taken still changes the nesting, and without it the wrong endif would close the branch.
    if (directive(line, start, lineNumber) || !conditions_.taken() || start == line.size()) {
      continue;
    }
    statement->file = top.index;
    statement->line = lineNumber;
    statement->order = linesRead_;
    // The library splits a statement on blanks and tabs alone: another
    // white byte before the keyword is part of it.
    size_t keyword = 0;
    while (keyword < start && (line[keyword] == ' ' || line[keyword] == '\t')) ++keyword;
    std::string_view text = line.substr(keyword);
    // Most lines have nothing to put in and are handed out as they are. A
    // statement with a command is reported once and passed over: what is
    // left of it without the command's output would only bring false
    // findings.
    if (text.find('[') != std::string_view::npos || text.find('`') != std::string_view::npos) {
      // `text` becomes a view of expanded_, which the next expansion overwrites. Values are put in
      // after the comment was cut, so a comment character that comes from a variable is plain
      // text.
      if (expandChecked(text, lineNumber, true, &expanded_)) continue;
      text = expanded_;
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    statement->text = text;
    // A line of nothing but unset variables comes out empty: it was reported above and is no
    // statement.
    if (statement->text.empty()) continue;
    return true;
  }
  // Checked only when no file is left, as an if may be closed in another file than its own.
  // problem() would put these in the main file, so they are added with the place where they were
  // opened. closeAll() forgets them, so a further call reports nothing twice.
  for (const ConditionStack::Opened& open : conditions_.closeAll()) {
    problems_.add("an open conditional",
                  ConfigProblem{open.file, open.line, "if without endif", false, linesRead_});
  }
  return false;
}

// Without `report` the text is still expanded but findings are dropped and the result is false,
// even for a command. Conditionals in branches not taken use this, where an unset variable does
// not matter.
bool ConfigWalker::expandChecked(std::string_view line, size_t lineNumber, bool report,
                                 std::string* out) {
  Expansion found;
  variables_.expand(line, ConfigLineReader::kLineRoom, out, &found);
  if (!report) return false;
  if (found.command) {
    problem(lineNumber, "a command", "commands in the configuration are not run", true);
  }
  if (found.tooLong) {
    problem(lineNumber, "a line too long", "line longer than 64 KiB once its variables are put in",
            true);
  }
  // A name used several times in one line is reported once: "[A]/[A]" gives one problem.
  std::sort(found.unresolved.begin(), found.unresolved.end());
  found.unresolved.erase(std::unique(found.unresolved.begin(), found.unresolved.end()),
                         found.unresolved.end());
  for (const std::string& name : found.unresolved) {
    // Past the problems kept, only the count is wanted, not the message.
    std::string message;
    if (problems_.keeps(kUnsetVariable, false)) {
      message = "[" + quotedContent(name) + "] is set nowhere and stands for nothing";
    }
    problem(lineNumber, kUnsetVariable, std::move(message), false);
  }
  return found.command;
}

// True means the line is used up: it was a directive, or it lies in a branch not taken. The other
// directives are looked at only after conditional(), and only where lines are read.
bool ConfigWalker::directive(std::string_view line, size_t start, size_t lineNumber) {
  std::string_view text = line.substr(start);
  // Every directive begins with c, e, i or s; most lines begin otherwise.
  char first = text.empty() ? '\0' : foldedByte(text[0]);
  if (first != 'c' && first != 'e' && first != 'i' && first != 's') return !conditions_.taken();
  if (conditional(line, start, lineNumber)) return true;
  if (!conditions_.taken()) return true;
  if (startsWithFolded(text, "set ")) {
    // The whole line is expanded, yet `start` still fits the result: the bytes before it are white
    // space and are copied unchanged.
    expandChecked(line, lineNumber, true, &expanded_);
    setVariable(expanded_.substr(start), lineNumber);
    return true;
  }
  if (startsWithFolded(text, "include")) {
    expandChecked(line, lineNumber, true, &expanded_);
    std::string_view name(expanded_);
    name.remove_prefix(std::min(expanded_.size(), start + 7));
    while (!name.empty() && (name[0] == ' ' || name[0] == '\t')) name.remove_prefix(1);
    while (!name.empty() && isSpaceByte(name.back())) name.remove_suffix(1);
    // [configdir] is looked for in the text before expansion, since its value may itself be
    // relative: for a main file named "config" it is "./", and "[configdir]areas" becomes
    // "./areas", which should not be reported.
    include(std::string(name), findFolded(text, "[configdir]"), lineNumber);
    return true;
  }
  if (startsWithFolded(text, "commentchar") && text.size() > 11 &&
      isSpaceByte(static_cast<unsigned char>(text[11]))) {
    changeCommentChar(std::string(trimmedConfigText(text.substr(11))));
    return true;
  }
  return false;
}

// The conditional directives count in every branch, taken or not: they
// keep the nesting. Their variables are put in first, as the library does.
bool ConfigWalker::conditional(std::string_view line, size_t start, size_t lineNumber) {
  std::string_view text = line.substr(start);
  ConditionStack::Opened here{stack_.back()->index, lineNumber};
  bool negated = startsWithFolded(text, "ifndef ");
  if (startsWithFolded(text, "if ")) {
    expandChecked(line, lineNumber, conditions_.taken(), &expanded_);
    open(condition(from(expanded_, start + 3), lineNumber), here);
  } else if (negated || startsWithFolded(text, "ifdef ")) {
    expandChecked(line, lineNumber, conditions_.taken(), &expanded_);
    // Six bytes are "ifdef " but only "ifndef" without its blank; trimming takes that blank away,
    // so one offset serves both.
    std::string_view name = trimmedConfigText(from(expanded_, start + 6));
    std::string value;
    if (name.empty()) {
      problem(lineNumber, "a bad conditional", "ifdef without a name", true);
    } else {
      // The comparison flips the answer for ifndef: with the name set, true != false takes the
      // ifdef branch and true != true leaves the ifndef one. A variable set to nothing was
      // removed, so only the environment can still define it.
      open(variables_.find(name, &value) != negated, here);
    }
  } else if (startsWithFolded(text, "elseif ") || startsWithFolded(text, "elif ")) {
    if (!conditions_.canContinue()) {
      problem(lineNumber, "a bad conditional", "elseif without if", true);
      return true;
    }
    // What counts is the branch the whole conditional stands in. taken() would tell of the branch
    // before this elseif, which is not taken in just the case where the expression matters.
    expandChecked(line, lineNumber, conditions_.outerTaken(), &expanded_);
    // The expression starts at the first blank, after the keyword.
    bool state = !conditions_.wasTaken() &&
                 condition(from(expanded_, expanded_.find(' ', start)), lineNumber);
    // After a taken branch the expression is not evaluated at all, so its mistakes are not
    // reported either.
    conditions_.elseIf(state);
  } else if (startsWithFolded(text, "else")) {
    // Must be tested after elseif, which begins with the same four letters.
    if (!conditions_.canContinue()) {
      problem(lineNumber, "a bad conditional", "else without if", true);
    } else {
      conditions_.elseBranch();
    }
  } else if (startsWithFolded(text, "endif")) {
    if (!conditions_.close()) problem(lineNumber, "a bad conditional", "endif without if", true);
  } else {
    return false;
  }
  return true;
}

bool ConfigWalker::condition(std::string_view expression, size_t lineNumber) {
  bool wellFormed = true;
  Status pattern;
  bool state = evaluateCondition(expression, &wellFormed, &pattern);
  if (!wellFormed) {
    problem(lineNumber, "a bad conditional", "if expression without ==, !=, =~ or !~", true);
  }
  if (!pattern.ok()) problem(lineNumber, "an unreadable pattern", pattern.reason(), true);
  return state;
}

void ConfigWalker::open(bool state, ConditionStack::Opened where) {
  if (!conditions_.open(state, where)) {
    // The number repeats ConditionStack::kDepth and has to change with it, as the 64 KiB and 1 MiB
    // in other messages do with kLineRoom and kRoom.
    problem(where.line, "nesting too deep", "conditionals nested deeper than 4096", true);
  }
}

void ConfigWalker::include(const std::string& name, bool fromConfigDir, size_t lineNumber) {
  // Only a warning: the file is still opened below.
  if (isRelative(name) && !fromConfigDir) {
    problem(lineNumber, "a relative include",
            "include " + quotedContent(name) +
                " is read from the working folder of whoever runs "
                "the program; write [configdir]" +
                quotedContent(name) +
                " for the folder of this "
                "configuration",
            false);
  }
  // The main file is on the stack too and counts towards the depth.
  if (stack_.size() >= kIncludeDepth) {
    problem(lineNumber, "nesting too deep", "includes nested deeper than 64", true);
    return;
  }
  std::unique_ptr<OpenFile> file;
  Status opened = openConfigFile(opener_, name, &file);
  if (!opened.ok()) {
    problem(lineNumber, "an include not read",
            "cannot read include " + quotedContent(name) + ": " + opened.reason(), true);
    return;
  }
  FileIdentity identity = file->identity();
  // Compares with every file taken so far, also those closed again. A file that includes itself,
  // directly or through others, is therefore stopped at once, and so is a second include of the
  // same file under another name.
  for (size_t i = 0; i < identities_.size(); ++i) {
    if (identity.sameRegularFile(identities_[i])) {
      file->close().ignore();  // not read at all
      problem(
          lineNumber, "an include not read",
          "include " + quotedContent(name) + " is read already, as " + quotedContent(fileNames_[i]),
          true);
      return;
    }
  }
  int index = static_cast<int>(fileNames_.size());
  fileNames_.push_back(name);
  identities_.push_back(identity);
  // The next turn of the loop in next() reads from this file, so its lines come in place of the
  // include line.
  stack_.push_back(std::make_unique<OpenConfig>(std::move(file), index));
}

void ConfigWalker::setVariable(const std::string& text, size_t lineNumber) {
  // `text` must begin with "set ", four bytes. The first = splits it, so "set a=b=c" gives a the
  // value "b=c".
  size_t equals = text.find('=', 4);
  if (equals == std::string::npos) {
    problem(lineNumber, "a bad set", "set without =", true);
    return;
  }
  std::string_view name = trimmedConfigText(std::string_view(text).substr(4, equals - 4));
  std::string_view value(text);
  value.remove_prefix(equals + 1);
  while (!value.empty() && isSpaceByte(static_cast<unsigned char>(value[0])))
    value.remove_prefix(1);
  if (!value.empty() && value[0] == '"') {
    value.remove_prefix(1);
    // The value ends at the first quote without a backslash before it, and the backslash stays:
    // "a\"b" c gives a\"b. Without a closing quote the rest is taken whole, and "" gives an empty
    // value, which removes the variable.
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '"' && (i == 0 || value[i - 1] != '\\')) {
        value = value.substr(0, i);
        break;
      }
    }
  }
  // A refusal for want of room also leaves the name unset, because set() drops the old value
  // first.
  if (!variables_.set(name, value)) {
    problem(lineNumber, "a bad set", "variables hold more than 1 MiB", true);
  }
}

void ConfigWalker::changeCommentChar(const std::string& text) {
  // Another character is passed over without a problem, and the old one stays in force.
  if (text.empty() || std::string_view("!#$%;").find(text[0]) == std::string_view::npos) return;
  // The escape moves with the character: after a change from # to ;, [;] stands for ; and [#] is
  // no longer set. The old one must go before commentChar_ is overwritten.
  variables_.set(std::string(1, commentChar_), "");
  commentChar_ = text[0];
  variables_.set(std::string(1, commentChar_), std::string(1, commentChar_));
}

}  // namespace plovix
