/*
 * Builds the fixed console texts, which are the banner, usage lines, error messages and the framed
 * status block, and passes them line by line to the caller's OutputLine. Nothing is stored between
 * calls, so the caller keeps the order: showStatusTop, then a showStatusLine or showStatusLineOff
 * per file, then showStatusBottom. Banner and status block are both 79 characters wide, and their
 * borders meet only while the hand-counted widths agree. Error messages with a file name in them
 * go through showJoined.
 */
#include "cli/console_texts.h"

#include <string>

#include "output/box_chars.h"
#include "output/decimal.h"

namespace plovix {
namespace console {

namespace {

// Counted from the start of the line, so it takes in the border and the blank before the label.
// With the name field, a blank and the right border that makes 17 + 60 + 2 = 79, the width of
// showStatusRule's 1 + 77 + 1.
constexpr size_t kStatusLabelWidth = 17;
constexpr size_t kStatusNameWidth = 60;

// Joins the pieces of a message line and hands it on.
void showJoined(OutputLine* out, std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string line;
  line.reserve(a.size() + b.size() + c.size());
  line.append(a).append(b).append(c);
  out->writeLine(line);
}

void showStatusRule(OutputLine* out, char left, char right) {
  std::string line(1, left);
  repeat(&line, box::kSingleHorizontal, 77);
  line.push_back(right);
  out->writeLine(line);
}

std::string bannerRule(char left, char fill, size_t first, char mark, size_t second, char right) {
  std::string line(1, left);
  repeat(&line, fill, first);
  line.push_back(mark);
  repeat(&line, fill, second);
  line.push_back(right);
  return line;
}

}  // namespace

// Each row must come to 79 characters. The top row is 1 + 8 + 1 + 53 + 1 + 14 + 1, the bottom one
// 1 + 53 + 1 + 23 + 1. A longer text, such as a new version number, must give up as many blanks.
void showBanner(OutputLine* out) {
  const std::string v(1, box::kDoubleVertical);
  const std::string s(1, box::kSingleVertical);

  std::string line(1, box::kTopLeft);
  repeat(&line, box::kDoubleHorizontal, 8);
  line.push_back(box::kColumnStart);
  repeat(&line, box::kDoubleHorizontal, 53);
  line.push_back(box::kColumnStart);
  repeat(&line, box::kDoubleHorizontal, 14);
  line.push_back(box::kTopRight);
  out->writeLine(line);

  out->writeLine(v + " Plovix " + s + " Konverter TTick.CFG -> Filearea.CTL / Filearea.MEC  " +
                 s + "  Version1.3  " + v);

  // This row closes the upper columns and opens the lower one. Counting from 0, its corner pieces
  // stand at 9 and 63, under the bars of the row above, and at 54, over the bar of the rows below.
  line.assign(1, box::kSingleRuleLeft);
  repeat(&line, box::kSingleHorizontal, 8);
  line.push_back(box::kSingleColumnEnd);
  repeat(&line, box::kSingleHorizontal, 44);
  line.push_back(box::kSingleColumnStart);
  repeat(&line, box::kSingleHorizontal, 8);
  line.push_back(box::kSingleUpLeft);
  line.append("  13.08.1995  ").append(v);
  out->writeLine(line);

  out->writeLine(v + " Plovix erstellt aus einer TTick-Konfiguration eine  " + s +
                 " Plovix-Team, s. README" + v);

  line.assign(v + " FILEAREA.CTL fuer Maximus und ein passendes MECCA-  ");
  line.push_back(box::kSingleTeeRight);
  repeat(&line, box::kSingleHorizontal, 23);
  line.push_back(box::kSingleRuleRight);
  out->writeLine(line);

  out->writeLine(v + " File als Arealiste. Fuer verwoehnte Augen!          " + s +
                 "       FREEWARE!       " + v);

  out->writeLine(bannerRule(box::kBottomLeft, box::kDoubleHorizontal, 53, box::kColumnEnd, 23,
                            box::kBottomRight));
}

void showUsage(OutputLine* out) {
  out->writeLine("Eine Konfigurationsdatei kann als Parameter uebergeben");
  out->writeLine("werden, sonst wird die Datei plovix.cfg im aktuellen");
  out->writeLine("Verzeichnis erwartet.");
}

// The help text opens with the same line, written out again there; change both together.
void showOptionUsage(OutputLine* out) {
  out->writeLine("Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]");
}

// Two findings in "-x.cfg" give "plovix: 2 findings in -x.cfg; run plovix --check -- -x.cfg to see
// them". Zero takes the plural.
void showFindingsCount(OutputLine* out, size_t count, std::string_view name) {
  std::string line("plovix: ");
  appendDecimal(&line, static_cast<int64_t>(count));
  line.append(count == 1 ? " finding in " : " findings in ").append(name);
  // A name that starts with "-" would be taken for an option.
  line.append("; run plovix --check ");
  // A lone "-" needs no "--", because parseArguments takes it as a file name.
  if (name.size() > 1 && name[0] == '-') line.append("-- ");
  line.append(name).append(count == 1 ? " to see it" : " to see them");
  out->writeLine(line);
}

void showSettingsError(OutputLine* out, std::string_view name) {
  showJoined(out, "Cannot open config file ", name);
}

void showInputError(OutputLine* out, std::string_view name) {
  showJoined(out, "Kann Eingabedatei ", name, " nicht oeffnen!");
}

void showOutputError(OutputLine* out, std::string_view name) {
  showJoined(out, "Kann Ausgabedatei ", name, " nicht oeffnen!");
}

void showSettingsReadError(OutputLine* out, std::string_view name) {
  showJoined(out, "Cannot read config file ", name);
}

void showInputReadError(OutputLine* out, std::string_view name) {
  showJoined(out, "Kann Eingabedatei ", name, " nicht lesen!");
}

void showOutputWriteError(OutputLine* out, std::string_view name) {
  showJoined(out, "Kann Ausgabedatei ", name, " nicht schreiben!");
}

void showStatusTop(OutputLine* out) {
  showStatusRule(out, box::kStatusTopLeft, box::kStatusTopRight);
}

void showStatusLine(OutputLine* out, StatusFile file, std::string_view name) {
  std::string_view label;
  // A StatusFile without a case here would show an empty label.
  switch (file) {
    case StatusFile::kInput:
      label = "TTick-Eingabe:";
      break;
    case StatusFile::kHuskyInput:
      label = "Husky-Eingabe:";
      break;
    case StatusFile::kControlFile:
      label = "CTL-Ausgabe:";
      break;
    case StatusFile::kMeccaList:
      label = "MECCA-Ausgabe:";
      break;
    case StatusFile::kAsciiList:
      label = "ASCII-Ausgabe:";
      break;
    case StatusFile::kTomlFile:
      label = "TOML-Ausgabe:";
      break;
    case StatusFile::kNumberFile:
      label = "Nr-Ausgabe:";
      break;
  }
  std::string line(1, box::kDoubleVertical);
  line.push_back(' ');
  line.append(label);
  padTo(&line, 0, kStatusLabelWidth);
  // The name is padded from where it starts, which keeps the right border in its column for names
  // of up to 60 bytes.
  size_t nameStart = line.size();
  line.append(name);
  padTo(&line, nameStart, kStatusNameWidth);
  line.push_back(' ');
  line.push_back(box::kDoubleVertical);
  out->writeLine(line);
}

// The remark counts as part of the name: it takes 25 of the 60 characters and leaves 35 before the
// field is full.
void showStatusLineOff(OutputLine* out, StatusFile file, std::string_view name) {
  std::string shown(name);
  shown.append(" (wird nicht geschrieben)");
  showStatusLine(out, file, shown);
}

void showStatusBottom(OutputLine* out) {
  showStatusRule(out, box::kStatusBottomLeft, box::kStatusBottomRight);
  out->writeLine("");
}

void showReason(OutputLine* out, std::string_view name, std::string_view reason) {
  std::string line("plovix: ");
  line.append(name).append(": ").append(reason);
  out->writeLine(line);
}

// The banner spells out the same version by hand, so the two must change together.
void showVersion(OutputLine* out) { out->writeLine("plovix 1.3"); }

}  // namespace console
}  // namespace plovix
