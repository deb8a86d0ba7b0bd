// Whether the tests run under AddressSanitizer. There every allocation carries redzones and shadow
// memory, and freed blocks wait in a quarantine (256 MiB unless ASAN_OPTIONS says otherwise) that the
// resident size counts, so a bound on a process's resident memory says little about what the code
// holds. Such bounds are judged in the uninstrumented builds; under the sanitizer the same tests still
// check everything else.
#pragma once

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
