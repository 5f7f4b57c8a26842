#include "output/number_file_writer.h"

#include <string>

namespace plovix {

void NumberFileWriter::end() {
  // Without a book (the dry run met a file a run would refuse) there is
  // nothing to write.
  if (numbers_ == nullptr) return;
  for (const std::string& line : numbers_->lines()) out_->writeLine(line);
}

}  // namespace plovix
