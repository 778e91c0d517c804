// Stand-alone replay driver for the fuzz targets when libFuzzer is not linked in.
// Usage: fuzz_<name> [-runs=N] <corpus file or folder>...
// Runs every corpus input, then N seeded mutations of them (the same every time).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

// Replays inputs through the fuzz entry point without libFuzzer. Each named file, and each file of
// a named folder in sorted order, becomes one input, and the empty input is added. Every input
// runs once, then the requested number of mutations follow from a fixed-seed generator, so a
// failing sequence repeats exactly. A broken check aborts inside the target, so reaching the
// summary means every run returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {
using Bytes = std::vector<std::uint8_t>;

// An empty input still gets a one-byte allocation, so the target sees a non-null pointer with size
// 0; memcpy is skipped because input.data() may then be null.
void runOne(const Bytes &input)
{
    // A copy of exactly the input's size, so that a read past its end is caught.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size() + (input.empty() ? 1 : 0)]);
    if (!input.empty())
        std::memcpy(copy.get(), input.data(), input.size());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

Bytes mutate(const std::vector<Bytes> &corpus, std::mt19937 &rng)
{
    // Returns 0 when n is 0, so empty vectors never cause a division by zero; mutate always gets a
    // non-empty corpus, because main always adds the empty input.
    auto pick = [&rng](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    Bytes b = corpus[pick(corpus.size())];
    const int ops = 1 + int(rng() % 8);
    for (int i = 0; i < ops; ++i) {
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!b.empty())
                b[pick(b.size())] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1: // set a byte, often one that matters to the formats
            if (!b.empty()) {
                static const std::uint8_t special[] = {'\r', '\n', '[', ']', '=', 'P', 'r', 't', '0', 0, 0xFF, 0x80};
                b[pick(b.size())] = (rng() % 2) ? special[pick(sizeof special)] : std::uint8_t(rng());
            }
            break;
        case 2: { // insert random bytes
            // The position runs from 0 to size inclusive, so bytes can land after the last one; n
            // is 1 to 16.
            const std::size_t at = pick(b.size() + 1);
            const std::size_t n = 1 + pick(16);
            for (std::size_t k = 0; k < n; ++k)
                b.insert(b.begin() + std::ptrdiff_t(at), std::uint8_t(rng()));
            break;
        }
        case 3: // erase a range
            if (!b.empty()) {
                const std::size_t at = pick(b.size());
                // The length is 1 to the number of bytes left after at, capped at 64: for size 10
                // and at 7, n is 1 to 3.
                const std::size_t n = 1 + pick(std::min<std::size_t>(64, b.size() - at));
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(std::min(b.size(), at + n)));
            }
            break;
        case 4: // truncate
            // The new length is anywhere from 0 to the old size, so the input may become empty or
            // stay whole.
            b.resize(pick(b.size() + 1));
            break;
        case 5: { // splice a piece of another input
            const Bytes &o = corpus[pick(corpus.size())];
            if (!o.empty()) {
                const std::size_t from = pick(o.size());
                const std::size_t n = 1 + pick(std::min<std::size_t>(256, o.size() - from));
                b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), o.begin() + std::ptrdiff_t(from),
                         o.begin() + std::ptrdiff_t(from + n));
            }
            break;
        }
        default: // duplicate a chunk
            if (!b.empty()) {
                const std::size_t from = pick(b.size());
                const std::size_t n = 1 + pick(std::min<std::size_t>(32, b.size() - from));
                // The chunk is copied out first, since inserting a range of b into b itself would
                // use iterators that the insertion invalidates.
                Bytes chunk(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
                b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), chunk.begin(), chunk.end());
            }
            break;
        }
    }
    return b;
}

// Appends the whole file as one corpus entry; returns false only when the file cannot be opened.
bool readFile(const std::filesystem::path &p, std::vector<Bytes> &out)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        return false;
    out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    long runs = 1000;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            // A value that is not a number gives 0, and a negative one gives no mutations; the
            // last -runs= given wins.
            runs = std::strtol(argv[i] + 6, nullptr, 10);
            continue;
        }
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto &e : std::filesystem::directory_iterator(p))
                files.push_back(e.path());
            // Sorting keeps the corpus order, and so every seeded mutation, the same on each run;
            // unreadable files inside a folder are skipped, while an unreadable named file stops
            // the driver with exit code 2.
            std::sort(files.begin(), files.end());
            for (const auto &f : files)
                readFile(f, corpus);
        } else if (!readFile(p, corpus)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
    }
    corpus.emplace_back(); // the empty input
    for (const Bytes &b : corpus)
        runOne(b);
    std::mt19937 rng(20260101u);
    for (long i = 0; i < runs; ++i)
        runOne(mutate(corpus, rng));
    std::printf("%ld passed, 0 failed\n", long(corpus.size()) + runs);
    return 0;
}
