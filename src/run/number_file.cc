/*
 * Opens, reads and parses the old number file into a book of numbers, stopping at the first step
 * that fails with its status kept, and words the refusal of a number too long for that file.
 */
#include "run/number_file.h"

#include <utility>

#include "output/number_file_text.h"
#include "output/word_index.h"
#include "run/run_files.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

// The book points into the file with offsets of 28 bits.
static_assert(kNumberFileLimit <= size_t{WordIndex::kMostOffset} + 1);

OldNumberFile readOldNumberFile(Env* env, const std::string& name, const FileIdentity& written) {
  OldNumberFile file;
  std::string bytes;
  if (written.regular) {
    std::unique_ptr<OpenFile> source;
    file.status = openWrittenFileToRead(env, name, written, &source, &file.stamp);
    if (!file.status.ok()) return file;
    file.status = readWholeFile(source.get(), kNumberFileLimit, &bytes);
    source->close().ignore();  // a read file's close tells nothing of its bytes
    if (!file.status.ok()) return file;
    // Set before the parse, so `read` alone does not mean that `numbers` can be used.
    file.read = true;
  }
  // Reached with empty `bytes` when `written` is not regular; `read` and `stamp` then keep their
  // defaults.
  file.status = AreaNumbers::parse(std::move(bytes), &file.numbers);
  return file;
}

std::string numberPastFileReason(const AreaDefinition& area) {
  std::string reason = "area " + quotedContent(area.tag) + " would get number ";
  appendDecimal(&reason, area.number);
  reason += ", more than the ";
  appendDecimal(&reason, static_cast<int64_t>(kMostNumberDigits));
  return reason + " digits a number of the number file has";
}

}  // namespace plovix
