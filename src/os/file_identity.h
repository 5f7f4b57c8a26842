#ifndef PLOVIX_OS_FILE_IDENTITY_H_
#define PLOVIX_OS_FILE_IDENTITY_H_

#include <cstdint>

namespace plovix {

// Which file an open file is, to tell two names of one file apart.
struct FileIdentity {
  bool regular = false;  // only regular files are compared
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;  // last change of the content
  int64_t modifiedNanoseconds = 0;

  // Both are the same regular file.
  bool sameRegularFile(const FileIdentity& other) const {
    return regular && other.regular && device == other.device && inode == other.inode;
  }
  // Both are the same regular file with the same size and the same time of
  // its last change: nobody wrote to it or put another file in its place.
  bool sameUnchangedFile(const FileIdentity& other) const {
    return sameRegularFile(other) && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
  }
};

}  // namespace plovix

#endif  // PLOVIX_OS_FILE_IDENTITY_H_
