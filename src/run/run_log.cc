#include "run/run_log.h"

#include "fidoconfig/problem_log.h"
#include "run/console_texts.h"

#include "text/cp437.h"
#include "text/decimal.h"
#include "text/message_text.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

// The bytes of a log line past which the numbers' tags are counted, not
// listed: a number file of millions of gone tags would make a line of
// hundreds of megabytes.
constexpr size_t kLoggedNumbersRoom = 4096;

// "; new: D 103, E 104" and "; gone: B 101": the tags that got their first
// number and those whose numbers no area of this run has; the tags past
// kLoggedNumbersRoom as "and 9,999,900 more".
void appendNumbers(const AreaNumbers& numbers, std::string* line) {
  const char* separator = "; new: ";
  const std::vector<NewNumber>& given = numbers.newNumbers();
  for (size_t i = 0; i < given.size(); ++i) {
    if (line->size() > kLoggedNumbersRoom) {
      line->append(separator).append("and " + groupedDecimal(given.size() - i) + " more");
      break;
    }
    line->append(separator).append(logText(quotedContent(given[i].tag))).push_back(' ');
    appendDecimal(line, given[i].number);
    separator = ", ";
  }
  separator = "; gone: ";
  NumberedTags free(numbers, NumberedTags::Which::kFree);
  for (size_t told = 0; free.next(); ++told) {
    if (line->size() > kLoggedNumbersRoom) {
      line->append(separator).append("and " + groupedDecimal(numbers.freeTagCount() - told) +
                                     " more");
      break;
    }
    line->append(separator).append(logText(quotedContent(free.tag())));
    int64_t number = 0;
    while (free.nextNumber(&number)) {
      line->push_back(' ');
      appendDecimal(line, number);
    }
    separator = ", ";
  }
}

// The file of the run that `log` is, if any; empty when it is none of them.
std::string fileOfTheRun(Env* env, const std::string& log, const std::vector<EarlierFile>& earlier,
                         const std::vector<PlannedFile>& outputs) {
  OutputPlace place;
  if (!env->inspectOutput(log, &place).ok() || place.kind == OutputPlace::Kind::kStream) {
    return "";
  }
  for (const EarlierFile& file : earlier) {
    if (place.identity.sameRegularFile(file.identity)) return file.name;
  }
  for (const PlannedFile& planned : outputs) {
    OutputPlace output;
    if (!planned.off && env->inspectOutput(planned.name.text, &output).ok() &&
        output.path == place.path) {
      return planned.name.text;
    }
  }
  return "";
}

}  // namespace

Status appendRunLog(Env* env, const FileName& log, const RunLogEntry& entry,
                    const std::vector<EarlierFile>& earlier,
                    const std::vector<PlannedFile>& outputs) {
  if (log.cut) return Status::failure(nameTooLongReason());
  std::string clash = fileOfTheRun(env, log.text, earlier, outputs);
  if (!clash.empty()) return Status::failure("is the same file as " + clash);
  std::string prefix = env->localTimeStamp() + " plovix[";
  appendDecimal(&prefix, env->processId());
  prefix.append("]: ");
  return env->appendToFile(log.text, runLogText(entry, prefix));
}

std::string_view outcomeWord(const StagedOutput& output) {
  if (output.method == CommitMethod::kStream) return "written";
  switch (output.outcome) {
    case CommitOutcome::kReplaced:
      return "replaced";
    case CommitOutcome::kPartlyWritten:
      return "partly written";
    case CommitOutcome::kUnchanged:
      return "unchanged";
    case CommitOutcome::kKept:
      break;
  }
  return "kept";
}

std::string runLogText(const RunLogEntry& entry, std::string_view prefix) {
  std::string text(prefix);
  text.append(logText(entry.settingsName)).append(entry.failed ? ": failed" : ": done");
  if (entry.converted) {
    text.append("; ").append(counted(entry.areas, "area"));
    if (entry.numbers != nullptr) appendNumbers(*entry.numbers, &text);
  }
  const char* separator = "; ";
  for (const std::string& output : entry.outputs) {
    text.append(separator).append(logText(output));
    separator = ", ";
  }
  text.append("; ").append(counted(entry.findings, "finding")).push_back('\n');
  for (const std::string& told : entry.told) {
    text.append(prefix).append(logText(told)).push_back('\n');
  }
  return text;
}

std::string logText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      shown.push_back('?');
    } else if (c < 0x80) {
      shown.push_back(static_cast<char>(c));
    } else if (size_t length = utf8SequenceLength(text, i)) {
      // U+0080 to U+009F are the C1 controls, two bytes from 0xC2 0x80 on.
      bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      shown.append(control ? std::string_view("?") : text.substr(i, length));
      i += length - 1;
    } else {
      appendCp437AsUtf8(text.substr(i, 1), &shown);
    }
  }
  return shown;
}

Status ToldLines::write(const char* data, size_t size) {
  std::string_view line(data, size);
  // The line comes with its line end, LF alone as the run's channel for it ends lines.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  console_->writeLine(line);
  if (line.substr(0, console::kMessagePrefix.size()) == console::kMessagePrefix) {
    line.remove_prefix(console::kMessagePrefix.size());
  }
  lines_.emplace_back(line);
  return Status();
}

}  // namespace plovix
