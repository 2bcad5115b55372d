// profiles: looking into (and rewriting) a FeedInfo.dat.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <ostream>

#include "ToolCommand.h"
#include "store/DataFolderLock.h"
#include "store/FeedProfileStore.h"

namespace feedcaster::tool {

namespace {

// Builds one profile object with its keys always in this order. feedTags and submittedDirs go
// through nlohmann's conversion for their container types.
nlohmann::ordered_json ProfileJson(const FeedProfile& profile) {
    return {{"feedUrl", profile.feedUrl},           {"authorName", profile.authorName},
            {"emailAddress", profile.emailAddress}, {"feedTitle", profile.feedTitle},
            {"websiteUrl", profile.websiteUrl},     {"feedDescription", profile.feedDescription},
            {"feedTags", profile.feedTags},         {"submittedDirs", profile.submittedDirs}};
}

struct ProfilesOptions {
    std::string file;
    std::optional<std::string> saveTo;
};

int Profiles(const ProfilesOptions& options, ToolStreams& streams) {
    // An optional compared with "-" is false when --save was not given. The check runs before the
    // load, so a usage error reads nothing.
    if (options.saveTo == kStandardStream) {
        // Standard output carries the JSON document.
        return UsageError(streams, "profiles", "--save needs a file, not -");
    }
    const std::optional<std::string>& saveTo = options.saveTo;
    // Damaged lines do not fail the load. They are counted in droppedLines and left out of store.
    const auto load = LoadFeedProfiles(InputFile(options.file));
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    // Made an array explicitly so that a file with no profiles prints [] rather than null.
    nlohmann::ordered_json profiles = nlohmann::ordered_json::array();
    for (const FeedProfile& profile : load->store.profiles) {
        profiles.push_back(ProfileJson(profile));
    }
    // Only a warning: the exit status does not change.
    if (load->droppedLines > 0) {
        streams.err << kToolName << ": " << options.file << ": " << load->droppedLines
                    << (load->droppedLines == 1 ? " damaged line was" : " damaged lines were")
                    << " dropped\n";
    }
    if (saveTo) {
        // The same lock as the program's: a running window would overwrite the file at its next
        // save, and this save would overwrite the window's.
        const std::filesystem::path out = *saveTo;
        // For a bare name such as "out.dat", parent_path is empty, so "." locks the current
        // folder. The lock is held until Profiles returns, which covers the save.
        const DataFolderLock lock =
            DataFolderLock::Acquire(out.has_parent_path() ? out.parent_path() : ".");
        // When the folder is busy, nothing is written, and the message names the locked folder.
        if (lock.status() == DataFolderLock::Status::kBusy) {
            return FileFailure(streams, lock.file().parent_path().string() +
                                            ": Orvanta Feedcaster is running on this data "
                                            "folder; nothing was saved");
        }
        if (lock.error()) {
            return FileFailure(streams, lock.error()->Message());
        }
        // Saves the loaded store, which is the profiles just printed, without the dropped lines.
        // The JSON is printed only after a successful save.
        if (const auto error = SaveFeedProfiles(out, load->store)) {
            return FileFailure(streams, error->Message());
        }
    }
    PrintJson(streams.out, {{"profiles", std::move(profiles)}});
    return kExitSuccess;
}

CommandRun DefineProfiles(CLI::App& line) {
    auto options = std::make_shared<ProfilesOptions>();
    line.add_option("FILE", options->file, "the FeedInfo.dat to load (- for standard input)")
        ->required();
    line.add_option("--save", options->saveTo, "also save the loaded profiles to OUT")
        ->type_name("OUT");
    return [options](ToolStreams& streams) { return Profiles(*options, streams); };
}

}  // namespace

// Same function-local static pattern as the other command lists: built once and returned by
// reference.
const std::vector<ToolCommand>& ProfileCommands() {
    static const std::vector<ToolCommand> commands = {
        {"profiles", "profiles FILE [--save OUT]",
         "Loads FILE as the program loads FeedInfo.dat and prints {\"profiles\"}: every feed "
         "profile with its details and submitted directories; says on standard error how many "
         "damaged lines were dropped. With --save, also writes the loaded profiles to OUT "
         "exactly as the program saves them, holding the program's lock on OUT's folder (fails "
         "while the program runs on that folder).",
         DefineProfiles},
    };
    return commands;
}

}  // namespace feedcaster::tool
