#include "output/areas_file_text.h"

#include <algorithm>

#include "output/control_file_writer.h"
#include "output/ng_area_types.h"
#include "output/render.h"
#include "output/toml_line.h"
#include "text/byte_classes.h"
#include "text/eight_bytes.h"
#include "text/output_line.h"
#include "text/text_match.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

constexpr std::string_view kFileList = "files.bbs";

// The revival joins each path to its own folder in a buffer of this size.
constexpr size_t kNgPathBuffer = 120;
// A path this long leaves too little room for any folder of the revival.
constexpr size_t kNgPathRoom = 100;
// The revival reads lines into a buffer of this size: a line, its line
// end and the closing zero byte.
constexpr size_t kNgLineRoom = kRevivalLineLimit + 2;
// The revival keeps an area's strings, each with a closing zero byte and one
// zero byte before them, in a record of this size.
constexpr size_t kNgAreaRecord = 960;

// The fixed text of a table around the values that differ per area.
constexpr std::string_view kAreaHeader = "\n[[area]]\n";
constexpr std::string_view kNameStart = "name = \"";
constexpr std::string_view kDescriptionStart = "description = \"";
constexpr std::string_view kAcsStart = "acs = \"";
constexpr std::string_view kDownloadStart = "download = \"";
constexpr std::string_view kFileListStart = "filelist = \"";
constexpr std::string_view kValueEnd = "\"\n";
constexpr std::string_view kBarricadeLine = "barricade = \"\"\n";

// The expander's view of the byte at `pos` of `text`: the bytes to write for
// it, `*used` set to how many input bytes they stand for. `*single` holds a
// byte that goes out alone. With `utf8Whole` a well-formed UTF-8 character
// is one piece.
std::string_view safePiece(std::string_view text, size_t pos, bool utf8Whole, size_t* used,
                           char* single) {
  *used = 1;
  unsigned char byte = static_cast<unsigned char>(text[pos]);
  if (text.substr(pos, 4) == "|DF{") {
    // The expander looks for exactly these four bytes to show a file or run
    // a script; written this way they show as they are and name nothing.
    *used = 4;
    return "|{|DF}{";
  }
  // A UTF-8 character goes whole, so that the cut never splits it; bytes
  // that form none are code page 437 characters, one each.
  if (size_t length = utf8Whole ? utf8SequenceLength(text, pos) : 0) {
    *used = length;
    return text.substr(pos, length);
  }
  if (byte == '|') return "||";
  if (byte == '$') return "$$";
  *single = isControlByte(byte) ? ' ' : text[pos];
  return std::string_view(single, 1);
}

// Printable ASCII but the expander's two escape bytes and TOML's: these go
// into a basic string as they are, and the expander shows them as they are.
bool plainByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '|' && byte != '$' && byte != '\\' && byte != '"';
}

// The end of the run of plain bytes of `text` from `from` up to `limit`.
// Most of a value is plain: eight bytes are tested at a time.
size_t plainRunEnd(std::string_view text, size_t from, size_t limit) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  for (; from + 8 <= limit; from += 8) {
    uint64_t eight = loadEight(data + from);
    // Each test marks its first byte exactly, so the first of all is exact.
    uint64_t marks = marksBelow(eight, 0x20) | (eight & (kEachByte << 7)) |
                     marksEqual(eight, 0x7F) | marksEqual(eight, '|') | marksEqual(eight, '$') |
                     marksEqual(eight, '\\') | marksEqual(eight, '"');
    if (marks != 0) return from + firstMarked(marks);
  }
  while (from < limit && plainByte(data[from])) ++from;
  return from;
}

// Hands `take` the pieces of `text` made safe as long as they fit in `width`
// bytes (an escape cut in half would turn back into the code it hides, and
// with `utf8Whole` a UTF-8 character is never parted), each with whether it
// is plain (it needs no TOML escape either); returns the bytes taken, `cut`
// set when the text did not fit whole.
template <typename Take>
size_t takeSafePieces(std::string_view text, size_t width, bool utf8Whole, bool* cut, Take take) {
  if (cut != nullptr) *cut = false;
  size_t taken = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t run = plainRunEnd(text, pos, pos + std::min(text.size() - pos, width - taken));
    if (run > pos) {
      take(text.substr(pos, run - pos), true);
      taken += run - pos;
      pos = run;
      continue;
    }
    size_t used;
    char single;
    std::string_view piece = safePiece(text, pos, utf8Whole, &used, &single);
    if (taken + piece.size() > width) {
      if (cut != nullptr) *cut = true;
      break;
    }
    take(piece, false);
    taken += piece.size();
    pos += used;
  }
  return taken;
}

// The most bytes the safe text of `text` cut to `width` takes: no byte
// becomes more than two.
size_t safeRoom(std::string_view text, size_t width) { return std::min(width, 2 * text.size()); }

// Puts `value` as the inside of a TOML basic string, as appendTomlString
// does; needs room for twice its size. Returns the end.
char* putTomlText(char* at, std::string_view value) {
  size_t pos = 0;
  while (pos < value.size()) {
    size_t run = plainRunEnd(value, pos, value.size());
    at = put(at, value.substr(pos, run - pos));
    if (run == value.size()) break;
    char byte = value[run];
    pos = run + 1;
    if (isControlByte(static_cast<unsigned char>(byte))) {
      // One such byte makes the revival refuse the whole file.
      *at++ = ' ';
      continue;
    }
    if (byte == '\\' || byte == '"') *at++ = '\\';
    *at++ = byte;
  }
  return at;
}

// Puts the line that starts with `start` (its key, " = " and the opening
// quote), its value as `fill` puts it, the closing quote and the line end;
// returns the end, `longest` raised to the line's length without its end.
template <typename Fill>
char* putLine(char* at, std::string_view start, size_t* longest, Fill fill) {
  char* line = at;
  at = put(fill(put(at, start)), kValueEnd);
  *longest = std::max(*longest, static_cast<size_t>(at - line) - 1);
  return at;
}

// The line `key = "value"` with its line end.
std::string valueLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line.append(" = ");
  appendTomlString(value, &line);
  line.push_back('\n');
  return line;
}

// Why the revival would refuse its file over an area with these sizes;
// empty when it would not. `longestLine` is the length of the table's
// longest line, without its end.
std::string_view refusalOf(size_t longestLine, size_t division, size_t name, size_t description,
                           size_t acs, const size_t paths[3]) {
  static constexpr std::string_view kPathReasons[] = {"download path has 100 bytes or more",
                                                      "upload path has 100 bytes or more",
                                                      "filelist path has 100 bytes or more"};
  for (int i = 0; i < 3; ++i) {
    if (paths[i] >= kNgPathRoom) return kPathReasons[i];
  }
  if (longestLine + 1 >= kNgLineRoom) return "a line of 4096 bytes or more";
  // The area's caller-visible name is DIVISION.NAME; the joined paths are
  // counted at the most their buffers hold.
  size_t record = 1 + acs + 1 + std::min(division + 1 + name, kNgPathBuffer - 1) + 1 +
                  3 * kNgPathBuffer + description + 1 + 1 + 1;
  if (record > kNgAreaRecord) return "its strings pass the 960 bytes of the revival's area record";
  return {};
}

}  // namespace

std::string_view ngDescriptionText(const AreaDefinition& area, const NgSettings& settings,
                                   std::string* room) {
  // Named by tag, the list shows the tag already; the text gets all the room.
  if (settings.naming == NgNaming::kTag) return area.description;
  assignDescText(area, room);
  return *room;
}

std::string ngDescription(const AreaDefinition& area, const NgSettings& settings, bool* cut) {
  std::string room;
  return ngSafeText(ngDescriptionText(area, settings, &room), settings.descriptionWidth, cut,
                    settings.utf8SafeCut);
}

std::string ngSafeText(std::string_view text, size_t width, bool* cut, bool utf8Whole) {
  std::string safe;
  takeSafePieces(text, width, utf8Whole, cut,
                 [&](std::string_view piece, bool) { safe.append(piece); });
  return safe;
}

const NgTypesRule* firstNgTypesRule(const std::vector<NgTypesRule>& rules, std::string_view tag) {
  for (const NgTypesRule& rule : rules) {
    if (patternMatches(rule.pattern, tag)) return &rule;
  }
  return nullptr;
}

void appendTomlString(std::string_view value, std::string* out) {
  size_t start = out->size();
  out->resize(start + 2 * value.size() + 2);
  char* at = putByte(putTomlText(putByte(&(*out)[start], '"'), value), '"');
  out->resize(static_cast<size_t>(at - out->data()));
}

AreasFileText::AreasFileText(const NgSettings& settings, std::string_view division)
    : settings_(settings) {
  upload_ = ngDirectory(withoutTrailingBlanks(settings.upload));
  std::string menuLine = valueLine("menu", "");
  std::string divisionLine = valueLine("division", division);
  middleLines_ = menuLine + divisionLine;
  uploadLine_ = valueLine("upload", upload_);
  sharedLongest_ = std::max({menuLine.size(), divisionLine.size(), uploadLine_.size()}) - 1;
  noTypesLine_.clear();
  appendNgTypesLine({}, &noTypesLine_);
  typesRoom_ = noTypesLine_.size();
  for (const NgTypesRule& rule : settings.typesRules) {
    typesLines_.emplace_back();
    appendNgTypesLine(rule.types, &typesLines_.back());
    typesRoom_ = std::max(typesRoom_, typesLines_.back().size());
  }
}

char* AreasFileText::putDescription(char* at, std::string_view description,
                                    size_t* safeSize) const {
  *safeSize = takeSafePieces(description, settings_.descriptionWidth, settings_.utf8SafeCut,
                             nullptr, [&](std::string_view piece, bool plain) {
                               at = plain ? put(at, piece) : putTomlText(at, piece);
                             });
  return at;
}

size_t AreasFileText::prepare(const AreaDefinition& area, std::string_view name) {
  releaseHugeRoom(&descText_);
  description_ = ngDescriptionText(area, settings_, &descText_);
  // To the revival the level is one word; blanks around it are not part of it.
  acs_ = withoutBlanksAround(area.accessLevel);
  releaseHugeRoom(&download_);
  assignNgPath(area.downloadPath, settings_.pathRules, &download_);
  const NgTypesRule* types = firstNgTypesRule(settings_.typesRules, area.tag);
  typesLine_ = types != nullptr
                   ? &typesLines_[static_cast<size_t>(types - settings_.typesRules.data())]
                   : &noTypesLine_;
  return kAreaHeader.size() + kNameStart.size() + kDescriptionStart.size() + kAcsStart.size() +
         middleLines_.size() + kDownloadStart.size() + uploadLine_.size() + kFileListStart.size() +
         kFileList.size() + 5 * kValueEnd.size() + kBarricadeLine.size() + typesRoom_ +
         2 * (name.size() + safeRoom(description_, settings_.descriptionWidth) + acs_.size() +
              2 * download_.size());
}

char* AreasFileText::putTable(char* at, std::string_view name, std::string_view* refusal) {
  // Without a list file the revival shows no files of the area.
  size_t fileList = download_.empty() ? 0 : download_.size() + kFileList.size();
  size_t longest = std::max({sharedLongest_, kBarricadeLine.size() - 1, typesLine_->size() - 1});
  size_t safeSize = 0;
  std::string_view escapedDownload;
  at = put(at, kAreaHeader);
  at = putLine(at, kNameStart, &longest, [&](char* to) { return putTomlText(to, name); });
  at = putLine(at, kDescriptionStart, &longest,
               [&](char* to) { return putDescription(to, description_, &safeSize); });
  at = putLine(at, kAcsStart, &longest, [&](char* to) { return putTomlText(to, acs_); });
  at = put(at, middleLines_);
  at = putLine(at, kDownloadStart, &longest, [&](char* to) {
    char* end = putTomlText(to, download_);
    escapedDownload = std::string_view(to, static_cast<size_t>(end - to));
    return end;
  });
  at = put(at, uploadLine_);
  // The list file's path is the download path's, escaped already.
  at = putLine(at, kFileListStart, &longest, [&](char* to) {
    return fileList > 0 ? put(put(to, escapedDownload), kFileList) : to;
  });
  at = put(put(at, kBarricadeLine), *typesLine_);

  const size_t paths[3] = {download_.size(), upload_.size(), fileList};
  *refusal =
      refusalOf(longest, settings_.division.size(), name.size(), safeSize, acs_.size(), paths);
  return at;
}

bool AreasFileText::write(const AreaDefinition& area, std::string_view name, std::string_view lead,
                          OutputLine* out, std::string_view* refusal) {
  char* start = out->room(lead.size() + prepare(area, name));
  char* end = putTable(put(start, lead), name, refusal);
  // A refused table goes nowhere: the room is handed back empty.
  out->finish(refusal->empty() ? end : start);
  return refusal->empty();
}

std::string_view AreasFileText::refusal(const AreaDefinition& area, std::string_view name) {
  size_t room = prepare(area, name);
  if (room <= kKeptLineRoom) releaseHugeRoom(&scratch_);
  if (scratch_.size() < room) scratch_.resize(room);
  std::string_view why;
  putTable(&scratch_[0], name, &why);
  return why;
}

}  // namespace plovix
