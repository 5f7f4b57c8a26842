#include "output/render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "output/table_row.h"

namespace plovix {
namespace {

// What a list of pieces puts, and the room it asked for.
struct Rendered {
  std::string text;
  size_t room;
};

template <typename... Pieces>
Rendered render(const std::tuple<Pieces...>& list) {
  size_t room = roomOfAll(list);
  std::string text(room, '\0');
  text.resize(static_cast<size_t>(putAll(&text[0], list) - text.data()));
  return Rendered{text, room};
}

struct PieceCase {
  const char* name;
  std::function<Rendered()> make;
  std::string expected;
};

constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

const PieceCase kPieceCases[] = {
    {"texts and bytes in order", [] { return render(pieces("ab", ' ', std::string("cd"))); },
     "ab cd"},
    {"number right-aligned",
     [] {
       return render(pieces(Number{7, 4}));
     },
     "   7"},
    {"number wider than its field is whole",
     [] {
       return render(pieces(Number{123456, 4}));
     },
     "123456"},
    {"least number whole",
     [] {
       return render(pieces(Number{kLeast, 4}));
     },
     "-9223372036854775808"},
    {"field wider than kDecimalRoom",
     [] {
       return render(pieces(Number{-1, 25}));
     },
     std::string(23, ' ') + "-1"},
    {"padded text",
     [] {
       return render(pieces(Padded{"tag", 5}, '|'));
     },
     "tag  |"},
    {"padded text longer than its field is whole",
     [] {
       return render(pieces(Padded{"taglong", 3}));
     },
     "taglong"},
    {"empty padded field is blanks",
     [] {
       return render(pieces(Padded{"", 2}));
     },
     "  "},
};

// The room a line asks for must hold every byte it puts: a line put past
// its room writes over the output's buffer.
TEST(Render, PiecesPutWithinTheirRoom) {
  for (const PieceCase& c : kPieceCases) {
    Rendered rendered = c.make();
    EXPECT_EQ(rendered.text, c.expected) << c.name;
    EXPECT_GE(rendered.room, rendered.text.size()) << c.name;
  }
}

// The display file's escapes take the most room with the shortest token:
// "[" becomes two bytes whatever the token.
TEST(Render, MeccaTextRoomHoldsEveryEscape) {
  for (std::string_view token : {"", "[]", "[white on blue]"}) {
    for (std::string_view text : {"[[[[", "||||", "\x01\x02", "a[|b"}) {
      std::string room(meccaTextRoom(text.size(), token), '\0');
      size_t size = static_cast<size_t>(putMeccaText(&room[0], text, token) - room.data());
      EXPECT_LE(size, room.size()) << "token " << token << " text " << text;
    }
  }
}

}  // namespace
}  // namespace plovix
