// pack, unpack and list: the commands for people who maintain a directory list.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "ToolCommand.h"
#include "store/DirectoryDatabase.h"
#include "store/FileIo.h"
#include "store/Scrambler.h"

namespace feedcaster::tool {

namespace {

// Writes `bytes` to `file` as one atomic replacement, or to standard output for "-".
int WriteOutput(ToolStreams& streams, const std::string& file, std::string_view bytes) {
    // A name equal to kStandardStream sends the bytes to standard output unchanged. Any other name
    // is written by WriteFileAtomically, and its error becomes FileFailure's exit status.
    if (file == kStandardStream) {
        streams.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return kExitSuccess;
    }
    if (const auto error = WriteFileAtomically(file, bytes, NewFileAccess::kShared)) {
        return FileFailure(streams, error->Message());
    }
    return kExitSuccess;
}

struct PackOptions {
    std::string in;
    std::string out;
};

int Pack(const PackOptions& options, ToolStreams& streams) {
    // A read failure returns before anything is written, so an existing OUT is left as it was.
    const auto plain = ReadWholeFile(InputFile(options.in));
    if (!plain) {
        return FileFailure(streams, plain.error().Message());
    }
    // ScrambleBuffer and UnscrambleBuffer both take kDatabaseSeed, so pack and unpack work with
    // the same dfs.dat format.
    return WriteOutput(streams, options.out, ScrambleBuffer(*plain, kDatabaseSeed));
}

CommandRun DefinePack(CLI::App& line) {
    // CLI11 parses into this object after DefinePack has returned. The returned closure shares it
    // through the shared_ptr, so the parsed values are still there when the command runs.
    auto options = std::make_shared<PackOptions>();
    line.add_option("IN", options->in, "the plain list text (- for standard input)")->required();
    line.add_option("OUT", options->out, "the dfs.dat to write (- for standard output)")
        ->required();
    return [options](ToolStreams& streams) { return Pack(*options, streams); };
}

struct UnpackOptions {
    std::string in;
    // OUT may be left off the command line, so its default is the standard-stream name, which
    // WriteOutput sends to standard output.
    std::string out = std::string(kStandardStream);
};

int Unpack(const UnpackOptions& options, ToolStreams& streams) {
    const auto scrambled = ReadWholeFile(InputFile(options.in));
    if (!scrambled) {
        return FileFailure(streams, scrambled.error().Message());
    }
    return WriteOutput(streams, options.out, UnscrambleBuffer(*scrambled, kDatabaseSeed));
}

CommandRun DefineUnpack(CLI::App& line) {
    auto options = std::make_shared<UnpackOptions>();
    line.add_option("IN", options->in, "the dfs.dat to read (- for standard input)")->required();
    line.add_option("OUT", options->out, "the file to write (default and -: standard output)");
    return [options](ToolStreams& streams) { return Unpack(*options, streams); };
}

// The JSON keys are the record's member names, in this order. A new DirectoryRecord member appears
// in list's output only once it is added here.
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

struct ListOptions {
    std::string file;
    // Given to ReadDirectoryDatabase as the date stored in Setting.ini. List prints load->dirDate,
    // the date the load returns, not this input.
    int dirDate = 0;
};

int List(const ListOptions& options, ToolStreams& streams) {
    const auto load = ReadDirectoryDatabase(InputFile(options.file), options.dirDate);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const DirectoryRecord& record : load->database.records) {
        records.push_back(RecordJson(record));
    }
    // ordered_json keeps insertion order, so "dirDate" always comes before "records", and the
    // records keep file order.
    PrintJson(streams.out, {{"dirDate", load->dirDate}, {"records", std::move(records)}});
    return kExitSuccess;
}

CommandRun DefineList(CLI::App& line) {
    auto options = std::make_shared<ListOptions>();
    line.add_option("--dir-date", options->dirDate, "the date stored in Setting.ini (default 0)")
        ->type_name("N");
    line.add_option("FILE", options->file, "the dfs.dat to load (- for standard input)")
        ->required();
    return [options](ToolStreams& streams) { return List(*options, streams); };
}

}  // namespace

const std::vector<ToolCommand>& DatabaseCommands() {
    // Each entry holds name, usage, help and the Define function. That function registers the
    // options on a CLI::App and returns the closure that runs the command.
    static const std::vector<ToolCommand> commands = {
        {"pack", "pack IN OUT",
         "Scrambles the plain directory list text IN into the dfs.dat format and writes it to "
         "OUT.",
         DefinePack},
        {"unpack", "unpack IN [OUT]",
         "Unscrambles the directory database IN (a dfs.dat) to OUT, or to standard output, "
         "every byte.",
         DefineUnpack},
        {"list", "list [--dir-date N] FILE",
         "Loads FILE as the program loads dfs.dat, with N (default 0) as the date stored in "
         "Setting.ini, and prints {\"dirDate\", \"records\"}: the date the load leaves and every "
         "directory in file order, with its form-field hints and whether it counts as new.",
         DefineList},
    };
    return commands;
}

}  // namespace feedcaster::tool
