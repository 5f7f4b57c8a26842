#include "run/output_opening.h"

namespace plovix {

namespace {

// The earlier file that `place` is, or null. A stream replaces nothing, so
// two names of one stream (/dev/stdout twice) are no conflict.
const EarlierFile* sameAsEarlier(const OutputPlace& place,
                                 const std::vector<EarlierFile>& earlier) {
  if (place.kind == OutputPlace::Kind::kStream) return nullptr;
  for (const EarlierFile& file : earlier) {
    if (place.identity.sameRegularFile(file.identity)) return &file;
    if (place.kind == OutputPlace::Kind::kMissing && !file.path.empty() &&
        place.path == file.path) {
      return &file;
    }
  }
  return nullptr;
}

}  // namespace

Status openOutput(Env* env, const std::string& name, const std::vector<EarlierFile>& earlier,
                  bool rehearsal, StagedOutput* output) {
  output->name = name;
  Status inspected = env->inspectOutput(name, &output->place);
  if (!inspected.ok()) return inspected;
  if (const EarlierFile* same = sameAsEarlier(output->place, earlier)) {
    return Status::failure("is the same file as " + same->name);
  }
  switch (output->place.kind) {
    case OutputPlace::Kind::kRegular:
      output->method = CommitMethod::kRename;
      return env->openExisting(output->place, &output->file);
    case OutputPlace::Kind::kMissing:
      // Nothing is made before the commit; a folder that takes no new file
      // refuses it now.
      output->method = CommitMethod::kRename;
      return output->place.folderWrite;
    case OutputPlace::Kind::kStream:
      output->method = CommitMethod::kStream;
      if (rehearsal && output->place.fifo) return Status();
      return env->openStream(output->place, &output->file);
  }
  return Status();
}

FileIdentity keptIdentity(const OutputPlace& place) {
  return place.kind == OutputPlace::Kind::kRegular ? place.identity : FileIdentity();
}

EarlierFile earlierFileOf(const StagedOutput& output) {
  EarlierFile file;
  file.name = output.name;
  if (output.place.kind != OutputPlace::Kind::kStream) file.identity = output.place.identity;
  if (output.place.kind == OutputPlace::Kind::kMissing) file.path = output.place.path;
  return file;
}

}  // namespace plovix
