#ifndef PLOVIX_RUN_OUTPUT_OPENING_H_
#define PLOVIX_RUN_OUTPUT_OPENING_H_

#include <string>
#include <vector>

#include "os/env.h"
#include "run/output_commit.h"

namespace plovix {

// A file the run holds before an output is opened: the settings file, an
// input, an earlier output. No output may be one of them.
struct EarlierFile {
  std::string name;
  FileIdentity identity;
  std::string path;  // where a missing output would be made; empty otherwise
};

// Opens the output `name` as a run does, into `output`: the existing file
// without creating or emptying it, a stream as a stream; a missing file is
// not made before the commit. A name of one of the `earlier` files (by
// identity, or by path for missing ones) is refused. With `rehearsal` (the
// dry run) a FIFO is not opened: only a write can tell whether it has a
// reader.
Status openOutput(Env* env, const std::string& name, const std::vector<EarlierFile>& earlier,
                  bool rehearsal, StagedOutput* output);

// The identity of the file whose content a run keeps (the areas file's
// merge): a regular file's; none for a stream, which has nothing to keep.
FileIdentity keptIdentity(const OutputPlace& place);

// `output` as an earlier file for the outputs opened after it.
EarlierFile earlierFileOf(const StagedOutput& output);

}  // namespace plovix

#endif  // PLOVIX_RUN_OUTPUT_OPENING_H_
