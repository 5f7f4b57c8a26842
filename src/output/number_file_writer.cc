#include "output/number_file_writer.h"

#include <cstdint>
#include <string>

#include "output/number_tag_codec.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// The lines go out in blocks of about this size, a file of millions of
// lines in a few hundred writes; a line of many numbers goes out in blocks
// of kLongLineBlock before its end.
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kLongLineBlock = 1024 * 1024;

}  // namespace

void NumberFileWriter::appendTag(std::string_view tag, std::string* block) {
  if (tag.size() < kLongLineBlock) {
    appendEncodedTag(tag, block);
    return;
  }
  // A tag of megabytes goes out in pieces, each encoded as the whole tag
  // would be: only the empty tag is written otherwise.
  for (size_t at = 0; at < tag.size(); at += kLongLineBlock) {
    appendEncodedTag(tag.substr(at, kLongLineBlock), block);
    out_->writeBytes(*block);
    block->clear();
  }
}

void NumberFileWriter::end() {
  // Without a book (the dry run met a file a run would refuse) there is
  // nothing to write.
  if (numbers_ == nullptr) return;
  std::string block;
  block.reserve(kBlock + 1024);
  NumberedTags tags(*numbers_, NumberedTags::Which::kAll);
  while (tags.next()) {
    appendTag(tags.tag(), &block);
    int64_t number = 0;
    while (tags.nextNumber(&number)) {
      block.push_back(' ');
      appendDecimal(&block, number);
      if (block.size() >= kLongLineBlock) {
        out_->writeBytes(block);
        block.clear();
      }
    }
    block.append(out_->lineEnd());
    if (block.size() >= kBlock) {
      out_->writeBytes(block);
      block.clear();
    }
  }
  out_->writeBytes(block);
}

}  // namespace plovix
