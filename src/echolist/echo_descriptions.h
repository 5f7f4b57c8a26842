#ifndef PLOVIX_ECHOLIST_ECHO_DESCRIPTIONS_H_
#define PLOVIX_ECHOLIST_ECHO_DESCRIPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "echolist/echo_list_reader.h"
#include "text/byte_source.h"
#include "text/cp437_from_utf8.h"
#include "text/status.h"

namespace plovix {

// The description the echo lists give one tag.
struct EchoDescription {
  std::string_view text;  // code page 437, at most 97 bytes; empty: no list gives one
  size_t list = 0;        // which list, counted from 0 in the order they were added
  size_t line = 0;        // its line there
  Cp437Conversion met;    // what its conversion met
};

// The descriptions of a run's echo lists by tag, the letters A to Z folded:
// for each tag the first usable line wins, a list added earlier before a
// later one. Each description is converted from the run's charset and cut
// at AreaDefinition::kDescriptionRoom characters as it is kept. Memory is
// the tags and descriptions kept and 32 to 48 bytes more a tag.
class EchoDescriptions {
 public:
  // What one list gave.
  struct ListCount {
    size_t usableLines = 0;  // lines giving a tag a description
    size_t newTags = 0;      // of these, the lines that won their tag
  };

  // Keeps descriptions written in `charset`.
  explicit EchoDescriptions(Charset charset) : charset_(charset) {}

  // Reads one more list from `source` and keeps what it gives tags no
  // earlier line gave; a failure when a read of it failed.
  Status addList(ByteSource* source);
  // Reads one more list from `bytes` as addList(ByteSource*) does.
  Status addList(std::string_view bytes);

  // The description for `tag`, in constant time; its text is empty when no
  // list gives one. Valid as long as the table.
  EchoDescription find(std::string_view tag) const;

  // What each list gave, in the order they were added.
  const std::vector<ListCount>& lists() const { return lists_; }
  // How many tags have a description.
  size_t size() const { return size_; }

 private:
  // Where a kept line's record stands: its block in the upper half, its
  // offset there in the lower, plus 1 so that 0 is free for an empty slot.
  using Ref = uint64_t;
  // A record's start; the tag and then the description follow it.
  struct Header {
    uint32_t tagLength;
    uint32_t line;  // a line past the 32-bit range is told as the last one in it
    uint32_t list;
    uint8_t textLength;
    bool replaced;
    bool multiByte;
  };
  struct Record {
    Header header;
    std::string_view tag;
    std::string_view text;
  };
  static constexpr Ref kEmptySlot = 0;
  static constexpr size_t kFirstSlots = 1024;
  // Records are written into blocks of this size that never move, so that
  // memory grows with what is kept, not by doubling a copy of it.
  static constexpr size_t kBlock = 64 * 1024;

  // Keeps `entry`, read from list `list`, unless its tag has a description.
  bool keep(const EchoListEntry& entry, uint32_t list);
  // Writes the record of `entry` into the last block, or a new one.
  Ref append(const EchoListEntry& entry, uint32_t list);
  Record recordAt(Ref ref) const;
  // The slot that holds `tag`, or the empty slot where it would go.
  size_t slotOf(std::string_view tag, uint64_t hash) const;
  // Doubles the slots (or makes the first ones) and places every record again.
  void grow();

  Charset charset_;
  std::vector<std::string> blocks_;
  // An open-addressing table of records by folded tag, at most half full.
  std::vector<Ref> slots_;
  size_t size_ = 0;
  std::vector<ListCount> lists_;
};

}  // namespace plovix

#endif  // PLOVIX_ECHOLIST_ECHO_DESCRIPTIONS_H_
