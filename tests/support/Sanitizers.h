// Whether the tests run under AddressSanitizer. There every allocation carries redzones and shadow
// memory, and freed blocks wait in a quarantine (256 MiB unless ASAN_OPTIONS says otherwise) that the
// resident size counts, so a bound on a process's resident memory says little about what the code
// holds. Under the sanitizer such a bound is judged on what the allocator has handed out and not had
// back (AllocatedBytes), or with the quarantine off (the test tree runs the tests that need it so) and
// a bound sized for the sanitizer's own memory.
#pragma once

#include <cstddef>

namespace lf::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace lf::testing

#if defined(__SANITIZE_ADDRESS__)
#define LF_TESTING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LF_TESTING_ASAN 1
#endif
#endif

#if defined(LF_TESTING_ASAN)
// The sanitizer runtime's count of the bytes allocated and not yet freed (freed blocks in the quarantine
// are not counted).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace lf::testing {

// Under AddressSanitizer the bytes this process has allocated and not freed; -1 in other builds (there
// the resident size is the measure).
inline long long AllocatedBytes() {
#if defined(LF_TESTING_ASAN)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

}  // namespace lf::testing
