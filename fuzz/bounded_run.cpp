// Runs a fuzz target without the coverage-guided fuzzer: each seed as it is,
// then a fixed number of mutations of the seeds, the same on every machine
// (a seeded generator), so a bounded sample fits in every test run.
//
//   fuzz_TARGET [--runs N] [--seed S] SEED_FILE_OR_FOLDER...
//
// A fault ends the process under the sanitizers; the input that caused it is
// written to ./TARGET-crash-input on the way out, to be replayed alone.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "standin/address_sanitizer.h"

// The death callback lives in the sanitizer runtime: only a sanitized build
// links it, whatever headers the compiler ships.
#if defined(BREVEL_ADDRESS_SANITIZED) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define BREVEL_HAS_SANITIZER_DEATH_CALLBACK 1
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small deterministic generator (xorshift64*).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t state_;
};

// Bytes a text reader treats specially, tried more often than chance would.
const std::string kInteresting = std::string(" \t\r\n\"\\#-+.eE0123456789x\xEF\xBB\xBF\xFF") + '\0';

Bytes mutate(const Bytes& seed, const std::vector<Bytes>& seeds, Random& random) {
    Bytes out = seed;
    const int steps = 1 + static_cast<int>(random.below(4));
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = random.below(out.size() + 1);
        switch (random.below(6)) {
        case 0:  // flip a bit
            if (!out.empty()) out[random.below(out.size())] ^= static_cast<std::uint8_t>(1u << random.below(8));
            break;
        case 1:  // insert a byte readers care about
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at),
                       static_cast<std::uint8_t>(kInteresting[random.below(kInteresting.size())]));
            break;
        case 2: {  // delete a range
            const std::size_t n = std::min(out.size() - std::min(at, out.size()), 1 + random.below(16));
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + n));
            break;
        }
        case 3: {  // repeat a range
            if (out.empty()) break;
            const std::size_t from = random.below(out.size());
            const std::size_t n = std::min(out.size() - from, 1 + random.below(64));
            Bytes piece(out.begin() + static_cast<std::ptrdiff_t>(from),
                        out.begin() + static_cast<std::ptrdiff_t>(from + n));
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            break;
        }
        case 4:  // cut the tail
            out.resize(at);
            break;
        default: {  // splice in part of another seed
            const Bytes& other = seeds[random.below(seeds.size())];
            if (other.empty()) break;
            const std::size_t from = random.below(other.size());
            const std::size_t n = std::min(other.size() - from, 1 + random.below(128));
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                       other.begin() + static_cast<std::ptrdiff_t>(from + n));
        }
        }
    }
    return out;
}

bool read_file(const std::filesystem::path& path, Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string crash_file;       // TARGET-crash-input in the working folder
const Bytes* current = nullptr;  // the input being run

// Keeps the input that ended the process: a sanitizer report, an abort, an
// exception nothing caught.
void keep_current_input() {
    if (current == nullptr) return;
    if (std::FILE* out = std::fopen(crash_file.c_str(), "wb")) {
        std::fwrite(current->data(), 1, current->size(), out);
        std::fclose(out);
        std::fprintf(stderr, "the input is kept in %s\n", crash_file.c_str());
    }
}

void run_one(const Bytes& input) {
    current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    current = nullptr;
}

int usage() {
    std::cerr << "usage: fuzz_TARGET [--runs N] [--seed S] SEED_FILE_OR_FOLDER...\n";
    return 64;
}

// A whole decimal count, refused when it is not one or out of range.
bool parse_count(const char* text, unsigned long long* value) {
    const std::string s = text;
    if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stoull(s);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    crash_file = std::filesystem::path(argv[0]).filename().string() + "-crash-input";
#ifdef BREVEL_HAS_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(keep_current_input);
#endif
    std::signal(SIGABRT, [](int) {
        keep_current_input();
        std::signal(SIGABRT, SIG_DFL);
        std::raise(SIGABRT);
    });
    std::set_terminate([] {
        keep_current_input();
        std::abort();
    });
    unsigned long long runs = 1000, seed = 1;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" || arg == "--seed") {
            if (i + 1 >= argc || !parse_count(argv[i + 1], arg == "--runs" ? &runs : &seed)) return usage();
            ++i;
            continue;
        }
        std::error_code error;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else {
            files.emplace_back(arg);
        }
        for (const auto& file : files) {
            Bytes bytes;
            if (!read_file(file, &bytes)) {
                std::cerr << "cannot read the seed " << file << "\n";
                return 66;
            }
            seeds.push_back(std::move(bytes));
        }
    }
    if (seeds.empty()) return usage();
    for (const Bytes& s : seeds) run_one(s);
    Random random(seed);
    for (unsigned long long r = 0; r < runs; ++r) run_one(mutate(seeds[random.below(seeds.size())], seeds, random));
    std::cout << seeds.size() << " seeds and " << runs << " mutations ran without a fault\n";
    return 0;
}
