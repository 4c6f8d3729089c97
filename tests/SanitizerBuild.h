// Which sanitizer this build of the tests runs under, if any:
// SV_TEST_UNDER_ASAN (AddressSanitizer) and SV_TEST_UNDER_TSAN
// (ThreadSanitizer) are defined to 1 then.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SV_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_TEST_UNDER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define SV_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SV_TEST_UNDER_TSAN 1
#endif
#endif
