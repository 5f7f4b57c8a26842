// The cursor passes runs of ruled-out lines a 64-byte block at a time. A
// plain walk over one byte at a time follows the same rules here from the
// same start, and each answer of the cursor must be the walk's: the line end
// it stops at, whether that line is too long, and the last line end passed.
#include "settings/line_end_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "settings/byte_classes.h"
#include "support/generator.h"
#include "support/scanner_buffer.h"

namespace plovix {
namespace {

struct Answer {
  size_t at;
  bool tooLong;
  bool passedAny;
  size_t lastPassed;
};

// The cursor's rules, one byte at a time.
class ByteWalk {
 public:
  ByteWalk(const std::vector<unsigned char>& bytes, size_t from, size_t end, size_t room,
           unsigned char lead)
      : bytes_(bytes), end_(end), room_(room), lead_(lead), position_(from), lineStart_(from) {}

  Answer next() {
    Answer answer{end_, false, false, 0};
    for (; position_ < end_; ++position_) {
      if (bytes_[position_] != kLineFeed) continue;
      // Within the room a line holds at most room - 2 bytes before its line
      // feed, as the limit the scanner gives findLineFeed.
      if (position_ - lineStart_ >= room_ - 1) {
        answer.at = position_;
        answer.tooLong = true;
        return answer;
      }
      lineStart_ = position_ + 1;
      unsigned char after = bytes_[position_ + 1];
      if (after < 0x21 || (after | 0x20) == (lead_ | 0x20)) {
        answer.at = position_++;
        return answer;
      }
      answer.passedAny = true;
      answer.lastPassed = position_;
    }
    return answer;
  }

 private:
  const std::vector<unsigned char>& bytes_;
  size_t end_;
  size_t room_;
  unsigned char lead_;
  size_t position_;
  size_t lineStart_;
};

// What next() returned call after call, and whether the last line was too long.
struct Stops {
  std::vector<size_t> at;
  bool tooLong = false;
};

// Calls next() on a cursor and a walk over `text` until the end or a line
// too long; the first answer where they differ, or empty. `stops` gets the
// cursor's answers.
std::string firstMismatch(const std::string& text, size_t from, size_t room, unsigned char lead,
                          unsigned char stale = 0, Stops* stops = nullptr) {
  std::vector<unsigned char> buffer = scannerBuffer(text, stale);
  const size_t end = text.size();
  LineEndCursor cursor(buffer.data(), from, end, room, lead);
  ByteWalk walk(buffer, from, end, room, lead);
  for (int call = 1;; ++call) {
    size_t at = cursor.next();
    Answer want = walk.next();
    if (stops != nullptr) {
      stops->at.push_back(at);
      stops->tooLong = at != end && cursor.tooLong();
    }
    std::ostringstream out;
    if (at != want.at) {
      out << "stops at " << at << ", want " << want.at;
    } else if (at != end && cursor.tooLong() != want.tooLong) {
      out << "tooLong " << cursor.tooLong() << " at " << at;
    } else if (cursor.passedAny() != want.passedAny) {
      out << "passedAny " << cursor.passedAny() << " before " << at;
    } else if (want.passedAny && cursor.lastPassed() != want.lastPassed) {
      out << "lastPassed " << cursor.lastPassed() << ", want " << want.lastPassed;
    }
    if (!out.str().empty()) return "call " + std::to_string(call) + ": " + out.str();
    if (at == end || want.tooLong) return "";
  }
}

struct CursorCase {
  const char* name;
  std::string text;
  size_t from;
  size_t room;
  char lead;
  std::vector<size_t> stops;  // next() call after call, up to the end or a line too long
  bool endsTooLong;
};

std::string lineFeedsAt(size_t length, std::vector<size_t> at, char filler = 'x') {
  std::string text(length, filler);
  for (size_t p : at) text[p] = '\n';
  return text;
}

// Two lines a case: what it shows, then text, from, room, lead, stops, too long.
// clang-format off
const CursorCase kCursorCases[] = {
    {"ruled-out lines passed up to the lead",
     "x\nab\nSkip\n", 0, 70, 's', {4, 9, 10}, false},
    {"lead in the other case",
     "x\nab\nskip\n", 0, 70, 'S', {4, 9, 10}, false},
    {"blank, control or nothing after a line end",
     "a\n b\n\tc\n\x01", 0, 70, 'k', {1, 4, 7, 9}, false},
    {"partner of a non-letter lead in the case bit",
     "x\n`y\nz", 0, 70, '@', {1, 6}, false},
    {"high byte after a line end is passed",
     "x\n\x80y\n\xFFz", 0, 70, 's', {7}, false},
    {"only ruled-out lines",
     "ab\nab\nab\nab", 0, 70, 's', {11}, false},
    {"line of room - 2 bytes fits",
     std::string(68, 'a') + "\nb\n", 0, 70, 's', {70, 71}, false},
    {"line of room - 1 bytes too long",
     std::string(69, 'a') + "\nb\n", 0, 70, 's', {69}, true},
    {"block-sized room, line of room - 2 bytes",
     std::string(64, 'a') + "\nb\n", 0, 66, 's', {66, 67}, false},
    {"block-sized room, line of room - 1 bytes",
     std::string(65, 'a') + "\nb\n", 0, 66, 's', {65}, true},
    {"room of 2, empty lines fit",
     "\n\n\n", 0, 2, 's', {0, 1, 2, 3}, false},
    {"room of 2, a passed one-byte line is too long",
     "\na\n", 0, 2, 's', {2}, true},
    {"long line after a passed one",
     "a\n" + std::string(100, 'b') + "\nc", 0, 70, 's', {102}, true},
    {"room 255, line of 253 bytes",
     std::string(253, 'c') + "\nd\n", 0, 255, 's', {255, 256}, false},
    {"room 255, line of 254 bytes",
     std::string(254, 'c') + "\nd\n", 0, 255, 's', {254}, true},
    {"first line measured from the start",
     std::string(10, 'z') + std::string(69, 'a') + "\n", 10, 70, 's', {79}, true},
    {"first line one byte shorter",
     std::string(11, 'z') + std::string(68, 'a') + "\n", 11, 70, 's', {79, 80}, false},
    {"line ends on both sides of block edges",
     lineFeedsAt(200, {63, 64, 127, 128, 191}), 0, 70, 's', {63, 127, 200}, false},
    {"lead as the first byte of the next block",
     std::string(63, 'x') + "\nSx\n", 0, 70, 's', {63, 66, 67}, false},
    {"ruled-out byte as the first of the next block",
     std::string(63, 'x') + "\nxx\ns", 0, 70, 's', {66, 68}, false},
    {"block edges counted from the start",
     "yy" + lineFeedsAt(130, {63, 64, 65}), 2, 70, 's', {65, 66, 132}, false},
    {"line end as the last byte",
     "ab\n", 0, 70, 's', {2, 3}, false},
    {"start at the end",
     "ab", 2, 70, 's', {2}, false},
};
// clang-format on

TEST(LineEndCursor, CraftedTextsStopWhereExpected) {
  for (const CursorCase& c : kCursorCases) {
    Stops stops;
    EXPECT_EQ(firstMismatch(c.text, c.from, c.room, static_cast<unsigned char>(c.lead), 0, &stops),
              "")
        << c.name;
    EXPECT_EQ(stops.at, c.stops) << c.name;
    EXPECT_EQ(stops.tooLong, c.endsTooLong) << c.name;
    // Stale line feeds and leads behind the NUL must change nothing.
    EXPECT_EQ(firstMismatch(c.text, c.from, c.room, static_cast<unsigned char>(c.lead), '\n'), "")
        << c.name << ", line feeds behind the NUL";
    EXPECT_EQ(firstMismatch(c.text, c.from, c.room, static_cast<unsigned char>(c.lead), c.lead), "")
        << c.name << ", leads behind the NUL";
  }
}

TEST(LineEndCursor, EveryEmptyLineStops) {
  for (size_t count : {1, 63, 64, 65, 130}) {
    Stops stops;
    EXPECT_EQ(firstMismatch(std::string(count, '\n'), 0, 70, 's', 0, &stops), "") << count;
    ASSERT_EQ(stops.at.size(), count + 1) << count;
    for (size_t i = 0; i <= count; ++i) EXPECT_EQ(stops.at[i], i) << count << " empty lines";
  }
}

// First bytes of lines: leads in both cases, their partners in the case bit,
// blanks, careful and control bytes, ruled-out letters, high bytes, and a
// line feed for an empty line.
const char kFirsts[] = {'S', 's', 'P', 'p', '@', '`', ' ',    '\t',   '\r',   '\0', '\x01',
                        '!', 'x', 'a', 'x', 'a', 'Z', '\x80', '\xA0', '\xFF', '\n'};
const unsigned char kLeads[] = {'s', 'P', '@', '{', 0xC1};
const size_t kRooms[] = {2, 9, 40, 66, 70, 100, 255};

// Settings-like lines, mostly short, some near a room or past it.
std::string randomLines(Generator* random, std::vector<size_t>* lineStarts) {
  std::string text;
  size_t lines = random->next() % 40;
  for (size_t i = 0; i < lines; ++i) {
    lineStarts->push_back(text.size());
    text.push_back(kFirsts[random->next() % sizeof kFirsts]);
    uint32_t kind = random->next() % 16;
    size_t body = kind < 12   ? random->next() % 12
                  : kind < 15 ? 50 + random->next() % 40
                              : 100 + random->next() % 200;
    text.append(body, kind % 2 == 0 ? 'w' : ' ');
    text.append(random->next() % 4 == 0 ? "\r\n" : "\n");
  }
  if (random->next() % 2 == 0) text.append(random->next() % 70, 'e');  // a last line without end
  lineStarts->push_back(text.size());
  return text;
}

TEST(LineEndCursor, RandomTextsAgreeWithByteWalk) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator random(seed);
    std::vector<size_t> lineStarts;
    std::string text = randomLines(&random, &lineStarts);
    size_t from = lineStarts[random.next() % lineStarts.size()];
    size_t room = kRooms[random.next() % (sizeof kRooms / sizeof kRooms[0])];
    unsigned char lead = kLeads[random.next() % sizeof kLeads];
    unsigned char stale = static_cast<unsigned char>(kFirsts[random.next() % sizeof kFirsts]);
    ASSERT_EQ(firstMismatch(text, from, room, lead, stale), "")
        << "seed " << seed << ", from " << from << ", room " << room << ", lead 0x" << std::hex
        << static_cast<int>(lead) << ", padding 0x" << static_cast<int>(stale);
  }
}

}  // namespace
}  // namespace plovix
