#include "text/cp437_from_utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/cp437.h"
#include "text/eight_bytes.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

// What a character without a byte of its own gets.
constexpr char kReplacement = '?';
// Returned by the lookups for a character they do not know.
constexpr int kNoByte = -1;

struct GlyphByte {
  uint32_t codePoint;
  unsigned char byte;
};

// The upper half of code page 437 is the only part that differs from ASCII
// in the standard mapping (the control bytes there are themselves, not the
// glyphs a PC screen shows for them).
constexpr int kUpperHalf = 0x80;
using UpperHalf = std::array<GlyphByte, 256 - kUpperHalf>;

// The bytes 0x80-0xFF by their characters, sorted: built once from the
// glyph table the terminal output reads, so both directions stay one table.
const UpperHalf& upperHalfByCodePoint() {
  static const UpperHalf kTable = [] {
    UpperHalf table{};
    for (size_t i = 0; i < table.size(); ++i) {
      unsigned char byte = static_cast<unsigned char>(kUpperHalf + i);
      table[i] = {cp437CodePoint(byte), byte};
    }
    std::sort(table.begin(), table.end(),
              [](const GlyphByte& a, const GlyphByte& b) { return a.codePoint < b.codePoint; });
    return table;
  }();
  return kTable;
}

int tableByte(uint32_t codePoint) {
  const UpperHalf& table = upperHalfByCodePoint();
  auto found = std::lower_bound(
      table.begin(), table.end(), codePoint,
      [](const GlyphByte& entry, uint32_t wanted) { return entry.codePoint < wanted; });
  if (found == table.end() || found->codePoint != codePoint) return kNoByte;
  return found->byte;
}

// The typographic quotes, dashes and spaces a UTF-8 editor puts in on its
// own: the plain ASCII forms read as the writer meant them, where "?" would
// not.
int plainFormByte(uint32_t codePoint) {
  if (codePoint >= 0x2018 && codePoint <= 0x201B) return '\'';
  if (codePoint >= 0x201C && codePoint <= 0x201F) return '"';
  if ((codePoint >= 0x2010 && codePoint <= 0x2015) || codePoint == 0x2212) return '-';
  switch (codePoint) {
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x200A:
    case 0x202F:
      return ' ';
    default:
      return kNoByte;
  }
}

// The code point of the well-formed sequence of `length` bytes at `pos`.
uint32_t decodeSequence(std::string_view text, size_t pos, size_t length) {
  // The lead byte keeps 7 - length bits of the code point.
  uint32_t codePoint = static_cast<unsigned char>(text[pos]) & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
  }
  return codePoint;
}

}  // namespace

Cp437Conversion appendCp437FromUtf8(std::string_view text, size_t limit, std::string* out) {
  Cp437Conversion met;
  // Every character becomes one byte, so the result is never longer.
  out->reserve(out->size() + std::min(text.size(), limit));
  size_t pos = 0;
  for (size_t count = 0; count < limit && pos < text.size(); ++count) {
    unsigned char byte = static_cast<unsigned char>(text[pos]);
    size_t length = byte < 0x80 ? 0 : utf8SequenceLength(text, pos);
    if (length == 0) {
      // ASCII, or a byte no well-formed sequence starts with: a description
      // written in code page 437 after all keeps its letters.
      out->push_back(static_cast<char>(byte));
      ++pos;
      continue;
    }
    met.multiByte = true;
    uint32_t codePoint = decodeSequence(text, pos, length);
    int converted = tableByte(codePoint);
    if (converted == kNoByte) converted = plainFormByte(codePoint);
    if (converted == kNoByte) {
      converted = kReplacement;
      met.replaced = true;
    }
    out->push_back(static_cast<char>(converted));
    pos += length;
  }
  met.used = pos;
  return met;
}

Cp437Conversion appendInCp437(std::string_view text, Charset charset, size_t limit,
                              std::string* out) {
  if (charset == Charset::kUtf8) return appendCp437FromUtf8(text, limit, out);
  std::string_view kept = text.substr(0, limit);
  out->append(kept);
  Cp437Conversion met;
  met.multiByte = holdsMultiByteUtf8(kept);
  met.used = kept.size();
  return met;
}

bool holdsMultiByteUtf8(std::string_view text) {
  // Most descriptions are ASCII: eight bytes without a high bit are passed
  // over at once.
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  size_t pos = 0;
  while (pos + 8 <= text.size() && (loadEight(data + pos) & (0x80 * kEachByte)) == 0) pos += 8;
  for (; pos < text.size(); ++pos) {
    if (static_cast<unsigned char>(text[pos]) >= 0x80 && utf8SequenceLength(text, pos) != 0) {
      return true;
    }
  }
  return false;
}

size_t utf8CharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) {
    size_t length =
        static_cast<unsigned char>(text[pos]) < 0x80 ? 0 : utf8SequenceLength(text, pos);
    pos += length == 0 ? 1 : length;
  }
  return count;
}

}  // namespace plovix
