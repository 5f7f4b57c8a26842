/*
 * Keeps, for each tag, the first description that a run's echo lists give it, and looks it up by
 * tag. Entries from the list reader go through a hash table of references, and a new tag's record
 * (header, tag, converted text) is appended to a block of bytes. Lookups follow the same probe
 * path as insertions, so both rely on the folded hash agreeing with the folded comparison.
 */
#include "echolist/echo_descriptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "area/area_definition.h"
#include "text/text_match.h"

namespace plovix {

namespace {

constexpr uint32_t kLastLine = std::numeric_limits<uint32_t>::max();
// A record's offset in its block must fit the lower half of a reference.
constexpr size_t kLongestTag = std::numeric_limits<uint32_t>::max() / 2;

}  // namespace

// The list gets its count entry before the first read, so a list that fails still takes a number
// and later lists keep theirs. Entries kept before a later read fails stay in the table.
Status EchoDescriptions::addList(ByteSource* source) {
  uint32_t list = static_cast<uint32_t>(lists_.size());
  lists_.emplace_back();
  EchoListReader reader(source);
  Status primed = reader.prime();
  if (!primed.ok()) return primed;
  EchoListEntry entry;
  while (reader.next(&entry)) {
    ++lists_[list].usableLines;
    if (keep(entry, list)) ++lists_[list].newTags;
  }
  return reader.status();
}

Status EchoDescriptions::addList(std::string_view bytes) {
  MemoryByteSource source(bytes);
  return addList(&source);
}

bool EchoDescriptions::keep(const EchoListEntry& entry, uint32_t list) {
  // No area has a tag of gigabytes.
  if (entry.tag.size() > kLongestTag) return false;
  // Growing comes before the slot is sought, since it moves every reference. With 1024 slots the
  // 512th tag still fits (2 * 512 = 1024); the 513th doubles them to 2048.
  if (2 * (size_ + 1) > slots_.size()) grow();
  size_t slot = slotOf(entry.tag, foldedHash(entry.tag));
  if (slots_[slot] != kEmptySlot) return false;
  slots_[slot] = append(entry, list);
  ++size_;
  return true;
}

EchoDescriptions::Ref EchoDescriptions::append(const EchoListEntry& entry, uint32_t list) {
  // Every character is one byte of the code page, so the description's
  // room is the most its text can take.
  size_t most = sizeof(Header) + entry.tag.size() + AreaDefinition::kDescriptionRoom;
  // Room is checked against capacity so that appending never reallocates a block, which would
  // invalidate the text views find() has handed out.
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < most) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlock, most));
  }
  std::string& block = blocks_.back();
  size_t offset = block.size();
  // Holds the header's place until the conversion has shown the text's length.
  block.append(sizeof(Header), '\0');
  block.append(entry.tag);
  Cp437Conversion met =
      appendInCp437(entry.description, charset_, AreaDefinition::kDescriptionRoom, &block);
  Header header;
  header.tagLength = static_cast<uint32_t>(entry.tag.size());
  header.line = static_cast<uint32_t>(std::min<size_t>(entry.line, kLastLine));
  header.list = list;
  header.textLength =
      static_cast<uint8_t>(block.size() - offset - sizeof(Header) - entry.tag.size());
  header.replaced = met.replaced;
  header.multiByte = met.multiByte;
  std::memcpy(&block[offset], &header, sizeof header);
  // Block 1, offset 0 gives 0x100000001; block 0, offset 0 gives 1, not the empty slot's 0.
  return ((static_cast<Ref>(blocks_.size() - 1) << 32) | offset) + 1;
}

EchoDescriptions::Record EchoDescriptions::recordAt(Ref ref) const {
  --ref;
  const std::string& block = blocks_[ref >> 32];
  size_t offset = ref & 0xFFFFFFFFu;
  Record record;
  // Records follow each other without padding, so the header may be unaligned and is copied out.
  std::memcpy(&record.header, block.data() + offset, sizeof record.header);
  std::string_view rest = std::string_view(block).substr(offset + sizeof(Header));
  record.tag = rest.substr(0, record.header.tagLength);
  record.text = rest.substr(record.header.tagLength, record.header.textLength);
  return record;
}

size_t EchoDescriptions::slotOf(std::string_view tag, uint64_t hash) const {
  // The mask works because the slot count is a power of two; the probe ends because half the slots
  // stay empty.
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    Ref held = slots_[slot];
    if (held == kEmptySlot || equalsFolded(recordAt(held).tag, tag)) return slot;
  }
}

void EchoDescriptions::grow() {
  std::vector<Ref> old(slots_.empty() ? kFirstSlots : 2 * slots_.size(), kEmptySlot);
  // After the swap `old` holds the previous references and slots_ the larger, empty table.
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (Ref held : old) {
    if (held == kEmptySlot) continue;
    // Every tag kept is unlike every other: the first empty slot is its own.
    size_t slot = foldedHash(recordAt(held).tag) & mask;
    while (slots_[slot] != kEmptySlot) slot = (slot + 1) & mask;
    slots_[slot] = held;
  }
}

EchoDescription EchoDescriptions::find(std::string_view tag) const {
  EchoDescription found;
  // Before the first tag is kept there may be no slots to probe.
  if (size_ == 0) return found;
  Ref held = slots_[slotOf(tag, foldedHash(tag))];
  if (held == kEmptySlot) return found;
  Record record = recordAt(held);
  found.text = record.text;
  found.list = record.header.list;
  found.line = record.header.line;
  found.met.replaced = record.header.replaced;
  found.met.multiByte = record.header.multiByte;
  return found;
}

}  // namespace plovix
