#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "store/FeedProfileStore.h"

namespace feedcaster::bench {

// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder every benchmark of a program writes its files to; it lives until the program ends.
const std::filesystem::path& SharedScratchFolder();

// The "adddate" of the item at `index` of a database made by DirectoryDatabaseText (newest
// first: the dates fall with the index).
int32_t GeneratedAddDate(size_t index);

// The unscrambled text of a directory database of `count` items as the vendor ships it: the items
// newest first inside <directory>...</directory>, every item with all thirteen elements, one per
// line, CR LF line ends. Names, addresses, descriptions (40 to 200 characters) and field hints
// vary in length; about a fifth of the hints are empty. The same `seed` gives the same text.
std::string DirectoryDatabaseText(size_t count, uint32_t seed);

// `count` feed profiles as a user might have them: about a third with descriptions of several
// lines (CR LF inside), each with 0 to 50 submitted directory names.
FeedProfileStore RealisticProfiles(size_t count, uint32_t seed);

struct NamedBenchmark {
    const char* name;
    void (*function)(benchmark::State&);
};

// Registers every benchmark once per argument, grouped by argument, so that each case is printed
// next to its peers and baselines of the same size; then runs what the command line selects.
int RunGroupedByArgument(int argc, char** argv, std::initializer_list<NamedBenchmark> benchmarks,
                         std::initializer_list<int64_t> arguments, benchmark::TimeUnit unit);

}  // namespace feedcaster::bench
