// pack, unpack and list: the commands for people who maintain a directory list.
#include <iostream>

#include "ToolCommand.h"
#include "store/DirectoryDatabase.h"
#include "store/FileIo.h"
#include "store/Scrambler.h"

namespace feedcaster::tool {

namespace {

int Pack(const std::vector<std::string>& args, ToolStreams& streams) {
    if (args.size() != 2) {
        return UsageError(streams, "pack", "expects IN and OUT");
    }
    const auto plain = ReadWholeFile(args[0]);
    if (!plain) {
        return FileFailure(streams, plain.error().Message());
    }
    if (const auto error = WriteFileAtomically(args[1], ScrambleBuffer(*plain, kDatabaseSeed),
                                               NewFileAccess::kShared)) {
        return FileFailure(streams, error->Message());
    }
    return kExitSuccess;
}

int Unpack(const std::vector<std::string>& args, ToolStreams& streams) {
    if (args.empty() || args.size() > 2) {
        return UsageError(streams, "unpack", "expects IN and an optional OUT");
    }
    const auto scrambled = ReadWholeFile(args[0]);
    if (!scrambled) {
        return FileFailure(streams, scrambled.error().Message());
    }
    const std::string plain = UnscrambleBuffer(*scrambled, kDatabaseSeed);
    if (args.size() == 2) {
        if (const auto error = WriteFileAtomically(args[1], plain, NewFileAccess::kShared)) {
            return FileFailure(streams, error->Message());
        }
        return kExitSuccess;
    }
    streams.out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    streams.out.flush();
    return streams.out ? kExitSuccess : FileFailure(streams, "standard output: write failed");
}

nlohmann::ordered_json RecordJson(const DirectoryRecord& record) {
    return {{"dirName", record.dirName},
            {"submitUrl", record.submitUrl},
            {"description", record.description},
            {"pageRank", record.pageRank},
            {"feedTag", record.feedTag},
            {"emailTag", record.emailTag},
            {"authorTag", record.authorTag},
            {"titleTag", record.titleTag},
            {"descTag", record.descTag},
            {"urlTag", record.urlTag},
            {"keywordTag", record.keywordTag},
            {"keywordNum", record.keywordNum},
            {"isNew", record.isNew}};
}

int List(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--dir-date"}, problem);
    if (!parsed) {
        return UsageError(streams, "list", problem);
    }
    int dirDate = 0;
    if (const std::string* value = parsed->Last("--dir-date");
        value != nullptr && !ParseIntegerOption(*value, dirDate)) {
        return UsageError(streams, "list", "--dir-date needs a whole number");
    }
    if (parsed->positional.size() != 1) {
        return UsageError(streams, "list", "expects one FILE");
    }
    const std::string& file = parsed->positional[0];
    const auto load = ReadDirectoryDatabase(file, dirDate);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const DirectoryRecord& record : load->database.records) {
        records.push_back(RecordJson(record));
    }
    PrintJson(streams.out, {{"dirDate", load->dirDate}, {"records", std::move(records)}});
    return kExitSuccess;
}

}  // namespace

const std::vector<ToolCommand>& DatabaseCommands() {
    static const std::vector<ToolCommand> commands = {
        {"pack", "pack IN OUT",
         "Scrambles the plain directory list text IN into the dfs.dat format and writes it to "
         "OUT.",
         Pack},
        {"unpack", "unpack IN [OUT]",
         "Unscrambles the directory database IN (a dfs.dat) to OUT, or to standard output, "
         "every byte.",
         Unpack},
        {"list", "list [--dir-date N] FILE",
         "Loads FILE as the program loads dfs.dat, with N (default 0) as the date stored in "
         "Setting.ini, and prints {\"dirDate\", \"records\"}: the date the load leaves and every "
         "directory in file order, with its form-field hints and whether it counts as new.",
         List},
    };
    return commands;
}

}  // namespace feedcaster::tool
