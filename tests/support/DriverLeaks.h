#pragma once
// Under LeakSanitizer, allocations made while one of these lives are not
// reported: the GL driver keeps caches for the process's life and is unloaded
// before the leak check, so its allocations cannot be told apart by module.
// Memory errors are still caught; only leak reports are silenced.
#if defined(__SANITIZE_ADDRESS__)
#define STROVA_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STROVA_TEST_LSAN 1
#endif
#endif

#ifdef STROVA_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace StrovaTest {

class DriverLeaksIgnored {
public:
#ifdef STROVA_TEST_LSAN
    DriverLeaksIgnored() { __lsan_disable(); }
    ~DriverLeaksIgnored() { __lsan_enable(); }
#endif
    DriverLeaksIgnored(const DriverLeaksIgnored&) = delete;
    DriverLeaksIgnored& operator=(const DriverLeaksIgnored&) = delete;
#ifndef STROVA_TEST_LSAN
    // User-provided, so a scope holding one is not an unused variable.
    DriverLeaksIgnored() {}
    ~DriverLeaksIgnored() {}
#endif
};

}  // namespace StrovaTest
