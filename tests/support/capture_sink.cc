#include "support/capture_sink.h"

#include <cstdint>
#include <stdexcept>

namespace plovix {

namespace {

// The box-drawing glyphs of the banner, the status block and both lists with
// their code page 437 bytes. Kept apart from the program's own table so that
// an error there cannot hide in the expected text too.
struct BoxGlyph {
  uint32_t codePoint;
  unsigned char byte;
};

constexpr BoxGlyph kBoxGlyphs[] = {
    {0x2551, 0xBA},  // ║
    {0x2550, 0xCD},  // ═
    {0x2554, 0xC9},  // ╔
    {0x2557, 0xBB},  // ╗
    {0x255A, 0xC8},  // ╚
    {0x255D, 0xBC},  // ╝
    {0x2560, 0xCC},  // ╠
    {0x2563, 0xB9},  // ╣
    {0x2564, 0xD1},  // ╤
    {0x2567, 0xCF},  // ╧
    {0x255F, 0xC7},  // ╟
    {0x2562, 0xB6},  // ╢
    {0x2500, 0xC4},  // ─
    {0x2502, 0xB3},  // │
    {0x253C, 0xC5},  // ┼
    {0x2534, 0xC1},  // ┴
    {0x252C, 0xC2},  // ┬
    {0x2518, 0xD9},  // ┘
    {0x251C, 0xC3},  // ├
    {0x2553, 0xD6},  // ╓
    {0x2556, 0xB7},  // ╖
    {0x2559, 0xD3},  // ╙
    {0x255C, 0xBD},  // ╜
};

// Decodes the UTF-8 sequence at `*pos` (two or three bytes are all the glyphs
// above need) and moves `*pos` past it.
uint32_t decodeUtf8(std::string_view text, size_t* pos) {
  unsigned char lead = static_cast<unsigned char>(text[*pos]);
  size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || *pos + length > text.size()) {
    throw std::invalid_argument("boxText: not a two- or three-byte UTF-8 sequence");
  }
  uint32_t codePoint = lead & (length == 2 ? 0x1F : 0x0F);
  for (size_t i = 1; i < length; ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[*pos + i]) & 0x3F);
  }
  *pos += length;
  return codePoint;
}

}  // namespace

Status CaptureSink::write(const char* data, size_t size) {
  writes_.emplace_back(data, size);
  bytes_.append(data, size);
  return failing_ ? Status::failure("Input/output error") : Status();
}

std::vector<std::string> CaptureSink::lines() const {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end = bytes_.find("\r\n"); end != std::string::npos;
       end = bytes_.find("\r\n", start)) {
    result.push_back(bytes_.substr(start, end - start));
    start = end + 2;
  }
  if (start < bytes_.size()) result.push_back(bytes_.substr(start));
  return result;
}

std::string withLineEnds(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined.append(line).append("\r\n");
  return joined;
}

std::string boxText(std::string_view utf8) {
  std::string bytes;
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      bytes.push_back(utf8[pos++]);
      continue;
    }
    uint32_t codePoint = decodeUtf8(utf8, &pos);
    bool found = false;
    for (const BoxGlyph& glyph : kBoxGlyphs) {
      if (glyph.codePoint == codePoint) {
        bytes.push_back(static_cast<char>(glyph.byte));
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("boxText: not a box-drawing glyph");
  }
  return bytes;
}

}  // namespace plovix
