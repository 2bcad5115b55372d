// profiles: looking into (and rewriting) a FeedInfo.dat.
#include "ToolCommand.h"
#include "store/FeedProfileStore.h"

namespace feedcaster::tool {

namespace {

nlohmann::ordered_json ProfileJson(const FeedProfile& profile) {
    return {{"feedUrl", profile.feedUrl},           {"authorName", profile.authorName},
            {"emailAddress", profile.emailAddress}, {"feedTitle", profile.feedTitle},
            {"websiteUrl", profile.websiteUrl},     {"feedDescription", profile.feedDescription},
            {"feedTags", profile.feedTags},         {"submittedDirs", profile.submittedDirs}};
}

int Profiles(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--save"}, problem);
    if (!parsed) {
        return UsageError(streams, "profiles", problem);
    }
    if (parsed->positional.size() != 1) {
        return UsageError(streams, "profiles", "expects one FILE");
    }
    const std::string* saveTo = parsed->Last("--save");
    const auto load = LoadFeedProfiles(parsed->positional[0]);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    nlohmann::ordered_json profiles = nlohmann::ordered_json::array();
    for (const FeedProfile& profile : load->store.profiles) {
        profiles.push_back(ProfileJson(profile));
    }
    if (saveTo) {
        if (const auto error = SaveFeedProfiles(*saveTo, load->store)) {
            return FileFailure(streams, error->Message());
        }
    }
    PrintJson(streams.out, {{"profiles", std::move(profiles)}});
    return kExitSuccess;
}

}  // namespace

const std::vector<ToolCommand>& ProfileCommands() {
    static const std::vector<ToolCommand> commands = {
        {"profiles", "profiles FILE [--save OUT]",
         "Loads FILE as the program loads FeedInfo.dat and prints {\"profiles\"}: every feed "
         "profile with its details and submitted directories. With --save, also writes the "
         "loaded profiles to OUT exactly as the program saves them at exit.",
         Profiles},
    };
    return commands;
}

}  // namespace feedcaster::tool
