// Unscrambling alone, against a memcpy of the same size (the ceiling) and against the recurrence
// written out one byte at a time (the obvious implementation).

#include <cstring>
#include <map>
#include <random>
#include <string>

#include "BenchData.h"
#include "store/Scrambler.h"

namespace feedcaster::bench {
namespace {

const std::string& ScrambledBytes(size_t size) {
    static std::map<size_t, std::string> inputs;
    auto [entry, added] = inputs.try_emplace(size);
    if (added) {
        std::mt19937 random(static_cast<uint32_t>(size));
        entry->second.resize(size);
        for (char& c : entry->second) {
            c = static_cast<char>(random() & 0xFF);
        }
    }
    return entry->second;
}

// The file format's recurrence with the full 32-bit key, one byte after the other.
void UnscrambleByteByByte(std::string_view scrambled, char* out, uint32_t seed) {
    uint32_t key = seed;
    for (size_t i = 0; i < scrambled.size(); ++i) {
        const auto c = static_cast<uint8_t>(scrambled[i]);
        out[i] = static_cast<char>(c ^ ((key >> 8) & 0xFF));
        key = (key + c) * 530791u + 28317u;
    }
}

void CountBytes(benchmark::State& state, size_t size) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void UnscrambleInto(benchmark::State& state) {
    const std::string& input = ScrambledBytes(static_cast<size_t>(state.range(0)));
    std::string output(input.size(), '\0');
    for (auto _ : state) {
        feedcaster::UnscrambleInto(input, output.data(), kDatabaseSeed);
        benchmark::ClobberMemory();
    }
    CountBytes(state, input.size());
}

// As the database loader does it: the file's buffer unscrambled where it lies. Each pass
// unscrambles the previous one's result; the work does not depend on the bytes.
void UnscrambleInPlace(benchmark::State& state) {
    std::string buffer = ScrambledBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        feedcaster::UnscrambleInto(buffer, buffer.data(), kDatabaseSeed);
        benchmark::ClobberMemory();
    }
    CountBytes(state, buffer.size());
}

void UnscrambleBuffer(benchmark::State& state) {
    const std::string& input = ScrambledBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string output = feedcaster::UnscrambleBuffer(input, kDatabaseSeed);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    CountBytes(state, input.size());
}

void Memcpy(benchmark::State& state) {
    const std::string& input = ScrambledBytes(static_cast<size_t>(state.range(0)));
    std::string output(input.size(), '\0');
    for (auto _ : state) {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    CountBytes(state, input.size());
}

void NaiveByteLoop(benchmark::State& state) {
    const std::string& input = ScrambledBytes(static_cast<size_t>(state.range(0)));
    std::string output(input.size(), '\0');
    // The baseline must compute what the library computes.
    UnscrambleByteByByte(input, output.data(), kDatabaseSeed);
    if (output != feedcaster::UnscrambleBuffer(input, kDatabaseSeed)) {
        state.SkipWithError("the byte loop and UnscrambleBuffer disagree");
        return;
    }
    for (auto _ : state) {
        UnscrambleByteByByte(input, output.data(), kDatabaseSeed);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    CountBytes(state, input.size());
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    return RunGroupedByArgument(argc, argv,
                                {{"BM_UnscrambleInto", UnscrambleInto},
                                 {"BM_UnscrambleInPlace", UnscrambleInPlace},
                                 {"BM_UnscrambleBuffer", UnscrambleBuffer},
                                 {"BM_Memcpy", Memcpy},
                                 {"BM_NaiveByteLoop", NaiveByteLoop}},
                                {64 << 10, 16 << 20}, benchmark::kMicrosecond);
}
