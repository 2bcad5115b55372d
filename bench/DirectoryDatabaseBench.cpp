// Loading dfs.dat: ReadDirectoryDatabase (read, unscramble, scan, index) against pugixml parsing
// the same text already unscrambled in memory, bare and with the values copied out, and against a
// plain read of the file.

#include <malloc.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchData.h"
#include "store/DirectoryDatabase.h"
#include "store/FileIo.h"
#include "store/Scrambler.h"

namespace feedcaster::bench {
namespace {

// A generated database, its plain text and the scrambled file made of it.
struct DirectoryCorpus {
    std::string plain;
    std::filesystem::path file;
    size_t items = 0;
    // About one item in a hundred is newer than this.
    int32_t storedDate = 0;
    // Why the file could not be written; empty when it was.
    std::string error;
};

const DirectoryCorpus& Corpus(size_t items) {
    static std::map<size_t, DirectoryCorpus> corpora;
    auto [entry, added] = corpora.try_emplace(items);
    DirectoryCorpus& corpus = entry->second;
    if (added) {
        corpus.plain = DirectoryDatabaseText(items, static_cast<uint32_t>(items));
        corpus.file = SharedScratchFolder() / ("dfs-" + std::to_string(items) + ".dat");
        corpus.items = items;
        corpus.storedDate = GeneratedAddDate(items / 100);
        if (const auto error =
                WriteFileAtomically(corpus.file, ScrambleBuffer(corpus.plain, kDatabaseSeed))) {
            corpus.error = error->Message();
        }
    }
    return corpus;
}

// Sets the counters every case reports, from the text's size and the number of items.
void CountWork(benchmark::State& state, const DirectoryCorpus& corpus) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.plain.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.items));
}

// What an application built on pugixml would do with the parsed document: one record per valid
// item, every element looked up by name and its value copied.
std::vector<DirectoryRecord> RecordsOf(const pugi::xml_document& document, int32_t storedDate) {
    std::vector<DirectoryRecord> records;
    for (const pugi::xml_node item : document.child("directory").children("item")) {
        DirectoryRecord record;
        record.dirName = item.child_value("dirname");
        record.submitUrl = item.child_value("submiturl");
        if (record.dirName.empty() || record.submitUrl.empty()) {
            continue;
        }
        record.description = item.child_value("description");
        record.pageRank = std::atoi(item.child_value("pr"));
        record.feedTag = item.child_value("feedtag");
        record.emailTag = item.child_value("emailtag");
        record.authorTag = item.child_value("authortag");
        record.titleTag = item.child_value("titletag");
        record.urlTag = item.child_value("urltag");
        record.descTag = item.child_value("desctag");
        record.keywordTag = item.child_value("keywordtag");
        record.keywordNum = std::atoi(item.child_value("keywordnum"));
        const int32_t addDate = std::atoi(item.child_value("adddate"));
        record.isNew = storedDate > 0 && addDate > storedDate;
        records.push_back(std::move(record));
    }
    return records;
}

void ReadDirectoryDatabase(benchmark::State& state) {
    const DirectoryCorpus& corpus = Corpus(static_cast<size_t>(state.range(0)));
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    for (auto _ : state) {
        auto load = feedcaster::ReadDirectoryDatabase(corpus.file, corpus.storedDate);
        if (!load || load->database.records.size() != corpus.items) {
            state.SkipWithError("the database did not load whole");
            break;
        }
        benchmark::DoNotOptimize(load);
    }
    CountWork(state, corpus);
}

void ParseDirectoryDatabaseInMemory(benchmark::State& state) {
    const DirectoryCorpus& corpus = Corpus(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto load = ParseDirectoryDatabase(corpus.plain, corpus.storedDate);
        benchmark::DoNotOptimize(load);
    }
    CountWork(state, corpus);
}

void PugixmlParse(benchmark::State& state) {
    const DirectoryCorpus& corpus = Corpus(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed =
            document.load_buffer(corpus.plain.data(), corpus.plain.size());
        if (!parsed) {
            state.SkipWithError(parsed.description());
            break;
        }
        benchmark::DoNotOptimize(document);
    }
    CountWork(state, corpus);
}

void PugixmlParseAndExtract(benchmark::State& state) {
    const DirectoryCorpus& corpus = Corpus(static_cast<size_t>(state.range(0)));
    {
        // Both sides must yield the same records for the comparison to mean anything.
        pugi::xml_document document;
        document.load_buffer(corpus.plain.data(), corpus.plain.size());
        const DirectoryLoad load = ParseDirectoryDatabase(corpus.plain, corpus.storedDate);
        if (RecordsOf(document, corpus.storedDate) != load.database.records) {
            state.SkipWithError("pugixml and the loader read different records");
            return;
        }
    }
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(corpus.plain.data(), corpus.plain.size())) {
            state.SkipWithError("pugixml failed to parse the text");
            break;
        }
        auto records = RecordsOf(document, corpus.storedDate);
        benchmark::DoNotOptimize(records);
    }
    CountWork(state, corpus);
}

void PlainFileRead(benchmark::State& state) {
    const DirectoryCorpus& corpus = Corpus(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto bytes = ReadWholeFile(corpus.file);
        if (!bytes) {
            state.SkipWithError(bytes.error().Message().c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
    CountWork(state, corpus);
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    // glibc raises its threshold for serving large blocks by mmap as large blocks are freed, so
    // without a fixed threshold each case's speed would depend on the cases that ran before it.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return RunGroupedByArgument(
        argc, argv,
        {{"BM_ReadDirectoryDatabase", ReadDirectoryDatabase},
         {"BM_ParseDirectoryDatabase_InMemory", ParseDirectoryDatabaseInMemory},
         {"BM_Pugixml_Parse", PugixmlParse},
         {"BM_Pugixml_ParseAndExtract", PugixmlParseAndExtract},
         {"BM_ReadWholeFile", PlainFileRead}},
        {1000, 10000, 100000}, benchmark::kMicrosecond);
}
