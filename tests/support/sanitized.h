#ifndef PLOVIX_TESTS_SUPPORT_SANITIZED_H_
#define PLOVIX_TESTS_SUPPORT_SANITIZED_H_

// PLOVIX_SANITIZED is defined in the AddressSanitizer build, whose runtime
// needs /proc, must be loaded before any preloaded library, keeps its own
// books on every allocation and runs many times slower: the tests that
// cannot hold there ask for it.
#if defined(__SANITIZE_ADDRESS__)
#define PLOVIX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLOVIX_SANITIZED 1
#endif
#endif

#endif  // PLOVIX_TESTS_SUPPORT_SANITIZED_H_
