#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "store/DirectoryRecord.h"
#include "store/FileError.h"

namespace feedcaster {

// The directory list, in file order. A record's position in `records` is its identity everywhere
// in the program; records are never added, removed or reordered after the load.
class DirectoryDatabase {
public:
    std::vector<DirectoryRecord> records;
    // NameKey of dirName -> position in records; of two records with the same key, the later.
    std::map<uint32_t, int32_t> nameIndex;

    // Appends a record and indexes its name.
    void Append(DirectoryRecord record);

    // The position of the record indexed under `dirName`'s key, if any.
    std::optional<size_t> FindByName(std::string_view dirName) const;

    // Clears every record's isSubmitted flag.
    void ClearSubmittedMarks();
};

// What loading a database text yields: the records, and the date the load leaves in
// AppSettings::dirDate.
struct DirectoryLoad {
    DirectoryDatabase database;
    // The "adddate" of the first valid record (0 when it has none); the stored date when no record
    // is valid or the file was empty.
    int32_t dirDate = 0;
    // False only for an empty file: then the settings file is not rewritten.
    bool saveDirDate = false;
};

// Reads the records of an unscrambled database text (up to its first zero byte). Records dated
// after `storedDate` are marked new when `storedDate` is above 0.
DirectoryLoad ParseDirectoryDatabase(std::string_view plainText, int32_t storedDate);

// Reads and unscrambles a database file (dfs.dat) and parses it. An empty file gives an empty
// database that asks for no save; a file that cannot be read gives its error.
Result<DirectoryLoad> ReadDirectoryDatabase(const std::filesystem::path& file, int32_t storedDate);

}  // namespace feedcaster
