#include "output/toml_area_writer.h"

#include "output/control_file_writer.h"
#include "output/decimal.h"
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

std::string ngDescription(const AreaDefinition& area, bool* cut) {
  std::string desc;
  appendDescText(area, &desc);

  if (cut != nullptr) *cut = false;
  std::string safe;
  size_t pos = 0;
  while (pos < desc.size()) {
    size_t used;
    char single;
    std::string_view piece = safePiece(desc, pos, &used, &single);
    // An escape cut in half would turn back into the code it hides.
    if (safe.size() + piece.size() > kNgDescriptionRoom) {
      if (cut != nullptr) *cut = true;
      break;
    }
    safe.append(piece);
    pos += used;
  }
  return safe;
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
  for (char byte : value) {
    if (byte == '\\' || byte == '"') {
      out->push_back('\\');
      out->push_back(byte);
    } else if (isControl(static_cast<unsigned char>(byte))) {
      // One such byte makes the revival refuse the whole file.
      out->push_back(' ');
    } else {
      out->push_back(byte);
    }
  }
  out->push_back('"');
}

void TomlAreaWriter::writeValue(std::string_view key, std::string_view value) {
  std::string* line = out_->startLine();
  line->append(key);
  line->append(" = ");
  appendTomlString(value, line);
  out_->endLine();
}

void TomlAreaWriter::writeArea(const AreaDefinition& area) {
  out_->writeLine("");
  out_->writeLine("[[area]]");

  std::string number;
  appendDecimal(&number, area.number);
  writeValue("name", number);
  writeValue("description", ngDescription(area));
  // To the revival the level is one word; blanks around it are not part of it.
  writeValue("acs", withoutBlanksAround(area.accessLevel));
  writeValue("menu", "");
  writeValue("division", "");

  std::string download = mapNgPath(area.downloadPath, settings_->pathRules);
  writeValue("download", download);
  writeValue("upload", ngDirectory(withoutTrailingBlanks(settings_->upload)));
  // Without a list file the revival shows no files of the area.
  std::string fileList = download.empty() ? std::string() : download + std::string(kFileList);
  writeValue("filelist", fileList);
  writeValue("barricade", "");
  out_->writeLine("types = []");
}

}  // namespace plovix
