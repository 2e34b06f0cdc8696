// One libFuzzer program per harness; STROVA_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/Harness.h"

// libFuzzer calls this once before the first input, so the harnesses' folders exist by then.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StrovaFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Looked up on the first input, then kept for the whole process.
    static const StrovaFuzz::Target* target = StrovaFuzz::FindTarget(STROVA_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz harness named %s\n", STROVA_FUZZ_TARGET);
        std::abort();
    }
    target->run(data, size);
    return 0;
}
