#ifndef PLOVIX_OUTPUT_TOML_LINE_H_
#define PLOVIX_OUTPUT_TOML_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// One line of the sysop's areas file as the revival's line reader sees it:
// the merge decides from these readings where tables start, whose they
// are, and whether a line could hide the ones after it.

// The revival reads the file in lines of at most this many bytes before the
// line end; a longer line is split in two, and its rest may read as a table
// header.
constexpr size_t kRevivalLineLimit = 4094;

// `text` without the blanks the revival's line reader trims around every
// line (blank, tab, CR, VT, FF).
std::string_view trimmedTomlLine(std::string_view text);

// `line` up to a "#" outside a double-quoted string, as the revival cuts
// comments.
std::string_view withoutTomlComment(std::string_view line);

// Reads `value` into `out` as one basic string with nothing after it but
// blanks or a comment, its escapes read as the revival reads them; false
// when it is anything else (single quotes, no closing quote, a number, more
// text).
bool readTomlBasicString(std::string_view value, std::string* out);

// Why the value `value` of a key line would hide the lines after it from a
// reader of lines (a multi-line string, an array or inline table left
// open); empty when it does not.
std::string_view tomlHidingProblem(std::string_view value);

// Splits the trimmed, non-empty `content` when it is a plain key line, as
// Plovix writes them and most a sysop writes: `key = "text"` with no quote,
// backslash or "#" in the key, no quote in the text and nothing after the
// closing quote. Such a line holds no comment and hides no line, and its
// text is its value as is unless it holds a backslash (an escape). False
// for any other line, which needs the general reading.
bool readPlainTomlKeyLine(std::string_view content, std::string_view* key, std::string_view* text);

// What a table header line starts.
enum class TomlTableKind { kArea, kDivision, kOther };

// The kind of table the header `line` (starting with "[") starts.
TomlTableKind tomlTableKind(std::string_view line);

// Why the header `line` (starting with "[") starts a table that cannot
// stand in one TOML file beside the [[area]] and [[division]] tables: a
// table [area] or [division], its key bare or quoted. Empty for any other.
std::string_view tomlHeaderClash(std::string_view line);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TOML_LINE_H_
