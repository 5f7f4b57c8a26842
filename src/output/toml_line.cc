#include "output/toml_line.h"

#include <cstdint>
#include <optional>

#include "text/byte_classes.h"
#include "text/eight_bytes.h"

namespace plovix {

namespace {

// The value of the hexadecimal digit `c`, if it is one.
std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Whether a plain key line's key ends at `c`, or may not hold it.
bool endsPlainKey(char c) { return c == '=' || c == '"' || c == '\\' || c == '#'; }

// The position of the first "=" of `content`, or of a byte a plain key
// line's key may not hold ('"', "\\", "#") before it, or the size. Every
// line of the file is read so: eight bytes are tested at a time.
size_t firstKeyEnd(std::string_view content) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(content.data());
  size_t at = 0;
  for (; at + 8 <= content.size(); at += 8) {
    uint64_t eight = loadEight(data + at);
    // Each test marks its first byte exactly, so the first of all is exact.
    uint64_t marks = marksEqual(eight, '=') | marksEqual(eight, '"') | marksEqual(eight, '\\') |
                     marksEqual(eight, '#');
    if (marks != 0) return at + firstMarked(marks);
  }
  while (at < content.size() && !endsPlainKey(content[at])) ++at;
  return at;
}

}  // namespace

std::string_view trimmedTomlLine(std::string_view text) {
  // Most lines have nothing to trim.
  if (!text.empty() && !isLineTrimByte(text.front()) && !isLineTrimByte(text.back())) return text;
  while (!text.empty() && isLineTrimByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && isLineTrimByte(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view withoutTomlComment(std::string_view line) {
  bool inString = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

bool readTomlBasicString(std::string_view value, std::string* out) {
  value = trimmedTomlLine(value);
  if (value.empty() || value[0] != '"') return false;
  out->clear();
  size_t i = 1;
  for (;;) {
    if (i >= value.size()) return false;
    char c = value[i++];
    if (c == '"') break;
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i >= value.size()) return false;
    char e = value[i++];
    switch (e) {
      case 'n':
        out->push_back('\n');
        break;
      case 'r':
        out->push_back('\r');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'a':
        out->push_back('\a');
        break;
      case 'b':
        out->push_back('\b');
        break;
      case 'f':
        out->push_back('\f');
        break;
      case 'x': {
        std::optional<int> high = i + 1 < value.size() ? hexValue(value[i]) : std::nullopt;
        std::optional<int> low = i + 1 < value.size() ? hexValue(value[i + 1]) : std::nullopt;
        if (high && low) {
          out->push_back(static_cast<char>(*high * 16 + *low));
          i += 2;
        } else {
          out->push_back('x');
        }
        break;
      }
      default:
        out->push_back(e);
        break;  // "\\", "\"" and what the revival takes as itself
    }
  }
  std::string_view rest = trimmedTomlLine(value.substr(i));
  return rest.empty() || rest[0] == '#';
}

std::string_view tomlHidingProblem(std::string_view value) {
  int depth = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"' || c == '\'') {
      if (value.substr(i, 3) == (c == '"' ? "\"\"\"" : "'''")) {
        return "a multi-line string (\"\"\" or ''') spans lines; Plovix merges only files "
               "of one value a line";
      }
      // To the closing quote; a string left open ends the line.
      size_t j = i + 1;
      while (j < value.size() && value[j] != c) j += (c == '"' && value[j] == '\\') ? 2 : 1;
      if (j >= value.size()) return {};
      i = j;
    } else if (c == '#') {
      break;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  if (depth > 0) {
    return "an array or inline table is left open at the end of the line; Plovix merges "
           "only files of one value a line";
  }
  return {};
}

TomlTableKind tomlTableKind(std::string_view line) {
  line = trimmedTomlLine(withoutTomlComment(line));
  if (line.size() < 4 || line.substr(0, 2) != "[[" || line.substr(line.size() - 2) != "]]") {
    return TomlTableKind::kOther;
  }
  std::string_view name = trimmedTomlLine(line.substr(2, line.size() - 4));
  if (name == "area") return TomlTableKind::kArea;
  if (name == "division") return TomlTableKind::kDivision;
  return TomlTableKind::kOther;
}

std::string_view tomlHeaderClash(std::string_view line) {
  line = trimmedTomlLine(withoutTomlComment(line));
  if (line.size() < 3 || line[1] == '[' || line.back() != ']') return {};
  std::string_view key = trimmedTomlLine(line.substr(1, line.size() - 2));
  // A quoted key names the same table as the bare one.
  if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front()) {
    key = key.substr(1, key.size() - 2);
  }
  if (key == "area") {
    return "a table [area] cannot stand beside [[area]] tables in one TOML file, and the "
           "areas are [[area]] tables";
  }
  if (key == "division") {
    return "a table [division] cannot stand beside [[division]] tables in one TOML file, and "
           "the divisions are [[division]] tables";
  }
  return {};
}

bool readPlainTomlKeyLine(std::string_view content, std::string_view* key, std::string_view* text) {
  // The key up to the first "=", blanks, the opening quote, the text up to
  // the closing quote, which must be the last byte.
  size_t size = content.size();
  if (content[size - 1] != '"') return false;
  size_t equals = firstKeyEnd(content);
  if (equals == size || content[equals] != '=') return false;
  size_t i = equals + 1;
  while (i < size && isLineTrimByte(content[i])) ++i;
  if (i + 1 >= size || content[i] != '"') return false;
  std::string_view inside = content.substr(i + 1, size - i - 2);
  // One quote inside makes it another kind of line; a backslash or "#" in a
  // string neither ends it nor starts a comment.
  if (inside.find('"') != std::string_view::npos) return false;
  // The content is trimmed already: only blanks before the "=" are left.
  std::string_view name = content.substr(0, equals);
  while (!name.empty() && isLineTrimByte(name.back())) name.remove_suffix(1);
  *key = name;
  *text = inside;
  return true;
}

}  // namespace plovix
