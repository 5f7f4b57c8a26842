#include "run/run_log.h"

#include <algorithm>

#include "run/console_texts.h"
#include "run/log_line.h"
#include "text/cp437.h"
#include "text/decimal.h"
#include "text/message_text.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

// What ends the line of a run stopped by a signal, after the signal's name.
constexpr std::string_view kStoppedLineEnd = "; nothing replaced\n";

// A tag as the log shows it: short, never a control.
std::string loggedTag(std::string_view tag) { return logText(quotedContent(tag)); }

// "; new: D 103, E 104", within `room` bytes.
std::string newNumbersText(const AreaNumbers& numbers, size_t room) {
  LogList list("; new: ", room);
  for (const NewNumber& number : numbers.newNumbers()) {
    if (!list.startItem()) continue;
    std::string item = loggedTag(number.tag);
    item.push_back(' ');
    appendDecimal(&item, number.number);
    list.add(item);
    list.endItem();
  }
  return list.text();
}

// A drop beyond the limit: "; refused: 29 of 29 areas dropped (maxdrop
// 50)", or "; let through by --allow-drop: 29 of 29 areas dropped".
void appendDrop(const RunLogEntry& entry, std::string* line) {
  const AreaDrop& drop = entry.drop;
  if (!drop.beyondLimit()) return;
  if (entry.dropRefused) {
    line->append("; refused: ");
  } else {
    line->append("; let through by --").append(kAllowDropOptionName).append(": ");
  }
  appendDecimal(line, static_cast<int64_t>(drop.dropped()));
  line->append(" of ").append(counted(static_cast<size_t>(drop.oldAreas), "area"));
  line->append(" dropped");
  if (!entry.dropRefused) return;
  line->append(" (").append(maxDropText(drop)).push_back(')');
}

// "; gone: B 101, C 102 105": the tags whose numbers no area of this run
// has, within `room` bytes; the numbers of one tag are added one by one,
// so that a tag with millions of them is never written out whole.
std::string goneNumbersText(const AreaNumbers& numbers, size_t room) {
  LogList list("; gone: ", room);
  NumberedTags free(numbers, NumberedTags::Which::kFree);
  std::string number;
  while (free.next()) {
    if (!list.startItem()) continue;
    list.add(loggedTag(free.tag()));
    int64_t each = 0;
    while (free.nextNumber(&each)) {
      number.assign(" ");
      appendDecimal(&number, each);
      list.add(number);
    }
    list.endItem();
  }
  return list.text();
}

// The new and the gone tags within `room` bytes: each list gets at least
// half of it where both have more than fits.
std::string numbersText(const AreaNumbers& numbers, size_t room) {
  std::string added = newNumbersText(numbers, room);
  std::string gone = goneNumbersText(numbers, room - std::min(added.size(), room / 2));
  if (added.size() + gone.size() > room) {
    added = newNumbersText(numbers, room - std::min(gone.size(), room));
  }
  return added + gone;
}

}  // namespace

std::string logLinePrefix(Env* env) {
  std::string prefix = env->localTimeStamp() + " plovix[";
  appendDecimal(&prefix, env->processId());
  return prefix.append("]: ");
}

void tellStopOnSignal(Env* env, LogFile* log, const std::string& settingsName) {
  std::string before = logLinePrefix(env) + cutLogText(logText(settingsName), kLogNameLimit);
  log->appendOnEndingSignal(before + ": stopped by ", kStoppedLineEnd);
}

Status appendRunLog(Env* env, LogFile* log, const RunLogEntry& entry) {
  std::string text = runLogText(entry, logLinePrefix(env));
  size_t written = 0;
  Status appended = log->append(text, &written);
  Status closed = log->close();
  if (appended.ok() && closed.ok()) return Status();
  if (appended.ok()) return Status::failure(logNotWritten(closed));
  if (written == 0) return Status::failure(logNotWritten(appended));
  std::string told = "log written only in part (";
  appendDecimal(&told, static_cast<int64_t>(written));
  told += " of ";
  appendDecimal(&told, static_cast<int64_t>(text.size()));
  return Status::failure(told + " bytes): " + appended.reason());
}

std::string logNotWritten(const Status& why) { return "log not written: " + why.reason(); }

std::string_view outcomeWord(const StagedOutput& output) {
  // Tested before the outcome, so a stream reads as "written" whatever its outcome says.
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
  // The outputs and the count close the line and are told in full.
  std::string end;
  const char* separator = "; ";
  for (const LoggedOutput& output : entry.outputs) {
    end.append(separator).append(cutLogText(logText(output.name), kLogNameLimit));
    end.append(" ").append(output.state);
    separator = ", ";
  }
  end.append("; ").append(counted(entry.findings, "finding")).push_back('\n');
  std::string text(prefix);
  text.append(cutLogText(logText(entry.settingsName), kLogNameLimit));
  text.append(entry.failed ? ": failed" : ": done");
  if (entry.converted) {
    text.append("; ").append(counted(entry.areas, "area"));
    appendDrop(entry, &text);
    size_t used = text.size() + end.size();
    if (entry.numbers != nullptr && used < kLogLineLimit) {
      text.append(numbersText(*entry.numbers, kLogLineLimit - used));
    }
  }
  text.append(end);
  for (const std::string& told : entry.told) {
    text.append(cutLogText(std::string(prefix) + logText(told), kLogLineLimit - 1)).push_back('\n');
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
