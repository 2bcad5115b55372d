// FeedInfo.dat with 10,000 profiles: loading against a plain read of the file, saving against a
// plain atomic write of the same bytes. The in-memory halves are shown as well.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "BenchData.h"
#include "store/FeedProfileStore.h"
#include "store/FileIo.h"

namespace feedcaster::bench {
namespace {

constexpr size_t kProfiles = 10000;

struct ProfileCorpus {
    FeedProfileStore store;
    std::string bytes;
    // Written once; the load and the plain read take it.
    std::filesystem::path file;
    // Rewritten by every save and write.
    std::filesystem::path target;
    // Why the file could not be written; empty when it was.
    std::string error;
};

const ProfileCorpus& Corpus() {
    static const ProfileCorpus corpus = [] {
        ProfileCorpus made;
        made.store = RealisticProfiles(kProfiles, 2024);
        made.bytes = SerializeFeedProfiles(made.store);
        made.file = SharedScratchFolder() / "FeedInfo.dat";
        made.target = SharedScratchFolder() / "FeedInfo-saved.dat";
        if (const auto error = SaveFeedProfiles(made.file, made.store)) {
            made.error = error->Message();
        }
        return made;
    }();
    return corpus;
}

void CountWork(benchmark::State& state, const ProfileCorpus& corpus) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.bytes.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kProfiles));
}

// Skips the case when the shared file could not be made; true when it can run.
bool Ready(benchmark::State& state, const ProfileCorpus& corpus) {
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return false;
    }
    return true;
}

void BM_LoadFeedProfiles(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    if (!Ready(state, corpus)) {
        return;
    }
    for (auto _ : state) {
        auto load = LoadFeedProfiles(corpus.file);
        if (!load || load->store.profiles.size() != kProfiles) {
            state.SkipWithError("the profiles did not load whole");
            break;
        }
        benchmark::DoNotOptimize(load);
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_LoadFeedProfiles)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeFile(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    if (!Ready(state, corpus)) {
        return;
    }
    for (auto _ : state) {
        auto bytes = ReadWholeFile(corpus.file);
        benchmark::DoNotOptimize(bytes);
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMicrosecond);

void BM_ParseFeedProfiles_InMemory(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    for (auto _ : state) {
        auto load = ParseFeedProfiles(corpus.bytes);
        benchmark::DoNotOptimize(load);
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_ParseFeedProfiles_InMemory)->Unit(benchmark::kMicrosecond);

// Saving waits for the disk (fsync), so the writing cases are timed by the clock on the wall.
void BM_SaveFeedProfiles(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    for (auto _ : state) {
        if (const auto error = SaveFeedProfiles(corpus.target, corpus.store)) {
            state.SkipWithError(error->Message().c_str());
            break;
        }
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_SaveFeedProfiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriteFileAtomically(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    for (auto _ : state) {
        if (const auto error = WriteFileAtomically(corpus.target, corpus.bytes)) {
            state.SkipWithError(error->Message().c_str());
            break;
        }
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_WriteFileAtomically)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SerializeFeedProfiles_InMemory(benchmark::State& state) {
    const ProfileCorpus& corpus = Corpus();
    for (auto _ : state) {
        auto bytes = SerializeFeedProfiles(corpus.store);
        benchmark::DoNotOptimize(bytes);
    }
    CountWork(state, corpus);
}
BENCHMARK(BM_SerializeFeedProfiles_InMemory)->Unit(benchmark::kMicrosecond);

// The save that follows each change in the window ("Next", a deletion, a "Submitted" tick) runs on
// the user-interface thread: the whole file for 1 to 10,000 profiles, against the frame time of
// a 60 Hz display (16.7 ms) and against the same write without its two flushes to disk, which is
// what the disk's own wait costs.
void BM_SaveAfterChange(benchmark::State& state) {
    const FeedProfileStore store = RealisticProfiles(static_cast<size_t>(state.range(0)), 7);
    const std::filesystem::path file = SharedScratchFolder() / "FeedInfo-change.dat";
    for (auto _ : state) {
        if (const auto error = SaveFeedProfiles(file, store)) {
            state.SkipWithError(error->Message().c_str());
            break;
        }
    }
    state.counters["profiles"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveAfterChange)
    ->RangeMultiplier(10)
    ->Range(1, 10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Baseline: the same bytes written and renamed, without flushing the file or the folder.
void BM_SaveAfterChange_WithoutFlush(benchmark::State& state) {
    const FeedProfileStore store = RealisticProfiles(static_cast<size_t>(state.range(0)), 7);
    const std::filesystem::path file = SharedScratchFolder() / "FeedInfo-noflush.dat";
    const std::filesystem::path temporary = SharedScratchFolder() / ".FeedInfo-noflush.tmp";
    for (auto _ : state) {
        const std::string bytes = SerializeFeedProfiles(store);
        FileDescriptor fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!fd.valid() ||
            ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("the plain write failed");
            break;
        }
        fd.Close();
        std::filesystem::rename(temporary, file);
    }
    state.counters["profiles"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveAfterChange_WithoutFlush)
    ->RangeMultiplier(10)
    ->Range(1, 10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace feedcaster::bench

BENCHMARK_MAIN();
