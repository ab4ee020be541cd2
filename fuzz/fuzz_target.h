// The entry every fuzz target defines: one input, whole, per call. A target
// treats any input as possible user data — it may refuse it, never crash,
// leak or hang on it. Linked either with the coverage-guided fuzzer (clang)
// or with bounded_run.cpp, which replays seeds and their mutations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// What a target promises about any input; a broken promise ends the run.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (false)
