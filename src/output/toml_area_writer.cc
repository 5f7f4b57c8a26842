#include "output/toml_area_writer.h"

#include <algorithm>
#include <utility>

#include "output/control_file_writer.h"
#include "output/ng_area_types.h"
#include "text/decimal.h"
#include "text/text_match.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

constexpr std::string_view kFileList = "files.bbs";

bool isBlankOrTab(char byte) { return byte == ' ' || byte == '\t'; }

// The revival's expander and its TOML reader both stumble over these.
bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  return withoutTrailingBlanks(text);
}

// The expander's view of the byte at `pos` of `text`: the bytes to write for
// it, `*used` set to how many input bytes they stand for. `*single` holds a
// byte that goes out alone.
std::string_view safePiece(std::string_view text, size_t pos, size_t* used, char* single) {
  *used = 1;
  if (text.substr(pos, 4) == "|DF{") {
    // The expander looks for exactly these four bytes to show a file or run
    // a script; written this way they show as they are and name nothing.
    *used = 4;
    return "|{|DF}{";
  }
  // A UTF-8 character goes whole, so that the cut never splits it; bytes
  // that form none are code page 437 characters, one each.
  if (size_t length = utf8SequenceLength(text, pos)) {
    *used = length;
    return text.substr(pos, length);
  }
  if (text[pos] == '|') return "||";
  if (text[pos] == '$') return "$$";
  *single = isControl(static_cast<unsigned char>(text[pos])) ? ' ' : text[pos];
  return std::string_view(single, 1);
}

}  // namespace

std::string ngDescription(const AreaDefinition& area, const NgSettings& settings, bool* cut) {
  // Named by tag, the list shows the tag already; the text gets all the room.
  if (settings.naming == NgNaming::kTag) {
    return ngSafeText(area.description, settings.descriptionWidth, cut);
  }
  std::string desc;
  appendDescText(area, &desc);
  return ngSafeText(desc, settings.descriptionWidth, cut);
}

std::string ngSafeText(std::string_view desc, size_t width, bool* cut) {
  if (cut != nullptr) *cut = false;
  std::string safe;
  size_t pos = 0;
  while (pos < desc.size()) {
    size_t used;
    char single;
    std::string_view piece = safePiece(desc, pos, &used, &single);
    // An escape cut in half would turn back into the code it hides.
    if (safe.size() + piece.size() > width) {
      if (cut != nullptr) *cut = true;
      break;
    }
    safe.append(piece);
    pos += used;
  }
  return safe;
}

const NgTypesRule* firstNgTypesRule(const std::vector<NgTypesRule>& rules, std::string_view tag) {
  for (const NgTypesRule& rule : rules) {
    if (patternMatches(rule.pattern, tag)) return &rule;
  }
  return nullptr;
}

std::string mapNgPath(std::string_view path, const std::vector<NgPathRule>& rules) {
  std::string mapped(path);
  for (const NgPathRule& rule : rules) {
    if (!patternMatches(rule.pattern, path)) continue;
    // A match means the pattern is not empty.
    size_t replaced = rule.pattern.back() == '*' ? rule.pattern.size() - 1 : path.size();
    mapped.assign(withoutTrailingBlanks(rule.replacement));
    mapped.append(path.substr(replaced));
    break;
  }
  return ngDirectory(mapped);
}

std::string ngDirectory(std::string_view path) {
  std::string directory(path);
  for (char& byte : directory) {
    if (byte == '\\') byte = '/';
  }
  // The revival joins file names straight onto the directory.
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  return directory;
}

void appendTomlString(std::string_view value, std::string* out) {
  out->push_back('"');
  // Runs of bytes that need nothing go out at once.
  size_t plain = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char byte = value[i];
    bool control = isControl(static_cast<unsigned char>(byte));
    if (!control && byte != '\\' && byte != '"') continue;
    out->append(value.data() + plain, i - plain);
    plain = i + 1;
    if (control) {
      // One such byte makes the revival refuse the whole file.
      out->push_back(' ');
    } else {
      out->push_back('\\');
      out->push_back(byte);
    }
  }
  out->append(value.data() + plain, value.size() - plain);
  out->push_back('"');
}

namespace {

// The revival joins each path to its own folder in a buffer of this size.
constexpr size_t kNgPathBuffer = 120;
// A path this long leaves too little room for any folder of the revival.
constexpr size_t kNgPathRoom = 100;
// The revival reads lines into a buffer of this size.
constexpr size_t kNgLineRoom = 4096;
// The revival keeps an area's strings, each with a closing zero byte and one
// zero byte before them, in a record of this size.
constexpr size_t kNgAreaRecord = 960;

// Appends the line `key = "value"`; returns its length without the line end,
// so that the table's longest line is known as it is built.
size_t appendValue(std::string_view key, std::string_view value, std::string* text) {
  size_t start = text->size();
  text->append(key).append(" = ");
  appendTomlString(value, text);
  text->push_back('\n');
  return text->size() - start - 1;
}

// Why the revival would refuse its file over these values; empty when not.
// `longestLine` is the length of the table's longest line, without its end.
std::string refusalOf(size_t longestLine, std::string_view division, std::string_view name,
                      std::string_view description, std::string_view acs,
                      const std::string* paths[3]) {
  static const char* const kPathNames[] = {"download", "upload", "filelist"};
  for (int i = 0; i < 3; ++i) {
    if (paths[i]->size() >= kNgPathRoom) {
      return std::string(kPathNames[i]) + " path has 100 bytes or more";
    }
  }
  if (longestLine + 1 >= kNgLineRoom) return "a line of 4096 bytes or more";
  // The area's caller-visible name is DIVISION.NAME; the joined paths are
  // counted at the most their buffers hold.
  size_t record = 1 + acs.size() + 1 +
                  std::min(division.size() + 1 + name.size(), kNgPathBuffer - 1) + 1 +
                  3 * kNgPathBuffer + description.size() + 1 + 1 + 1;
  if (record > kNgAreaRecord) return "its strings pass the 960 bytes of the revival's area record";
  return std::string();
}

}  // namespace

std::string ngAreaText(const AreaDefinition& area, std::string_view name,
                       const NgSettings& settings, std::string* refusal) {
  std::string description = ngDescription(area, settings);
  // To the revival the level is one word; blanks around it are not part of it.
  std::string_view acs = withoutBlanksAround(area.accessLevel);
  std::string download = mapNgPath(area.downloadPath, settings.pathRules);
  std::string upload = ngDirectory(withoutTrailingBlanks(settings.upload));
  // Without a list file the revival shows no files of the area.
  std::string fileList = download.empty() ? std::string() : download + std::string(kFileList);

  std::string text("\n[[area]]\n");
  size_t longest = 0;
  const std::pair<std::string_view, std::string_view> values[] = {
      {"name", name},     {"description", description},    {"acs", acs},
      {"menu", ""},       {"division", settings.division}, {"download", download},
      {"upload", upload}, {"filelist", fileList},          {"barricade", ""}};
  for (const auto& [key, value] : values) {
    longest = std::max(longest, appendValue(key, value, &text));
  }
  size_t typesStart = text.size();
  const NgTypesRule* types = firstNgTypesRule(settings.typesRules, area.tag);
  appendNgTypesLine(types != nullptr ? types->types : std::vector<std::string>(), &text);
  longest = std::max(longest, text.size() - typesStart - 1);

  const std::string* paths[3] = {&download, &upload, &fileList};
  *refusal = refusalOf(longest, settings.division, name, description, acs, paths);
  return text;
}

void TomlAreaWriter::writeArea(const AreaDefinition& area) {
  std::string refusal;
  // Every converted area takes its name, so that the names of the others
  // do not depend on which ones the revival would refuse.
  std::string name = names_.nameOf(area);
  std::string text = ngAreaText(area, name, *settings_, &refusal);
  if (!refusal.empty()) {
    if (leftOut_->told.size() < NgLeftOutAreas::kTold) {
      leftOut_->told.push_back(NgLeftOut{area.tag, std::move(refusal)});
    } else {
      ++leftOut_->more;
    }
    return;
  }
  if (merge_ != nullptr) merge_->startText(out_);
  out_->writeBytes(text);
}

void TomlAreaWriter::begin() {
  if (merge_ != nullptr) merge_->writeBefore(out_);
}

void TomlAreaWriter::end() {
  if (merge_ != nullptr) merge_->writeAfter(out_);
}

}  // namespace plovix
