// parse-feed, fetch-feed, update, version-check: the network services, one request at a time.
#include <algorithm>

#include "ToolCommand.h"
#include "app/AppSettings.h"
#include "app/DataDirectory.h"
#include "net/DirListUpdate.h"
#include "net/FeedFetch.h"
#include "net/ListPublicKey.h"
#include "net/RssChannel.h"
#include "net/UpdateHost.h"
#include "net/VersionCheck.h"
#include "store/DirectoryDatabase.h"
#include "store/FileIo.h"

namespace feedcaster::tool {

namespace {

nlohmann::ordered_json ChannelJson(const std::optional<FeedChannelInfo>& info) {
    const FeedChannelInfo shown = info.value_or(FeedChannelInfo{});
    return {{"ok", info.has_value()},
            {"channelTitle", shown.channelTitle},
            {"channelDescription", shown.channelDescription},
            {"channelLink", shown.channelLink},
            {"channelCategory", shown.channelCategory},
            {"hasCategory", shown.hasCategory}};
}

// The first block of `file`, cut at its first zero byte: the text a fetch would hand the parser.
Result<std::string> FirstBlock(const std::filesystem::path& file) {
    auto reader = FileReader::Open(file);
    if (!reader) {
        return reader.error();
    }
    std::string block;
    while (block.size() < kHttpTextLimit) {
        const auto piece = reader->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty()) {
            break;
        }
        block.append(piece->substr(0, kHttpTextLimit - block.size()));
    }
    block.resize(std::min(block.size(), block.find('\0')));
    return block;
}

int ParseFeed(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {}, problem);
    if (!parsed) {
        return UsageError(streams, "parse-feed", problem);
    }
    if (parsed->positional.size() > 1) {
        return UsageError(streams, "parse-feed", "expects at most one FILE");
    }
    const auto text = FirstBlock(parsed->positional.empty() ? "/dev/stdin" : parsed->positional[0]);
    if (!text) {
        return FileFailure(streams, text.error().Message());
    }
    PrintJson(streams.out, ChannelJson(ParseRssChannel(*text)));
    return kExitSuccess;
}

int FetchFeed(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {}, problem);
    if (!parsed) {
        return UsageError(streams, "fetch-feed", problem);
    }
    if (parsed->positional.size() != 1) {
        return UsageError(streams, "fetch-feed", "expects one URL");
    }
    PrintJson(streams.out, ChannelJson(FetchFeedChannel(parsed->positional[0])));
    return kExitSuccess;
}

// The date the program's start leaves for the update: the stored DirDate, moved on by the
// database load. Unlike the program, the tool does not write it back to Setting.ini.
int32_t StartupDirDate(const std::filesystem::path& dataDirectory) {
    const AppSettings settings = LoadSettings(DataFilePath(dataDirectory, kSettingsFileName));
    const auto load =
        ReadDirectoryDatabase(DataFilePath(dataDirectory, kDatabaseFileName), settings.dirDate);
    return load ? load->dirDate : settings.dirDate;
}

std::string HostOption(const ParsedArguments& parsed) {
    const std::string* host = parsed.Last("--host");
    return host ? *host : UpdateHost();
}

int Update(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--data-dir", "--host", "--dir-date"}, problem);
    if (!parsed) {
        return UsageError(streams, "update", problem);
    }
    const std::string* dataDirectory = parsed->Last("--data-dir");
    if (!dataDirectory || !parsed->positional.empty()) {
        return UsageError(streams, "update", "expects --data-dir DIR and no other argument");
    }
    int dirDate = 0;
    if (const std::string* given = parsed->Last("--dir-date")) {
        if (!ParseIntegerOption(*given, dirDate)) {
            return UsageError(streams, "update", "--dir-date expects a whole number");
        }
    } else {
        dirDate = StartupDirDate(*dataDirectory);
    }
    const auto outcome =
        RunDirListUpdate(*dataDirectory, HostOption(*parsed), dirDate, ListPublicKey());
    PrintJson(streams.out, {{"installed", outcome == DirListUpdateOutcome::kInstalled}});
    return kExitSuccess;
}

int VersionCheckCommand(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--host"}, problem);
    if (!parsed) {
        return UsageError(streams, "version-check", problem);
    }
    if (!parsed->positional.empty()) {
        return UsageError(streams, "version-check", "expects no argument besides --host");
    }
    const LatestVersion latest = QueryLatestVersion(HostOption(*parsed));
    const VersionDialogContent shown = DecideVersionDialog(kAppVersion, latest);
    PrintJson(streams.out, {{"latest", latest.version},
                            {"downloadUrl", latest.downloadUrl},
                            {"runningLine", shown.runningLine},
                            {"latestLine", shown.latestLine},
                            {"showLink", shown.showLink}});
    return kExitSuccess;
}

}  // namespace

const std::vector<ToolCommand>& NetworkCommands() {
    static const std::vector<ToolCommand> commands = {
        {"parse-feed", "parse-feed [FILE]",
         "Reads the channel header from the first 1024 bytes of FILE (standard input when none), "
         "as the program reads a fetched feed, and prints {\"ok\", \"channelTitle\", "
         "\"channelDescription\", \"channelLink\", \"channelCategory\", \"hasCategory\"}.",
         ParseFeed},
        {"fetch-feed", "fetch-feed URL",
         "Fetches the first block of the feed at URL as the feed information page does and prints "
         "the same object as parse-feed.",
         FetchFeed},
        {"update", "update --data-dir DIR [--host HOST[:PORT]] [--dir-date N]",
         "Runs the directory list update once against HOST (default: the program's update "
         "server): downloads /dfs.dat into DIR/dfs.new and replaces DIR/dfs.dat with it when it "
         "is complete and its first directory is newer than N (default: the date a start with "
         "DIR's Setting.ini and dfs.dat leaves). Prints {\"installed\"}.",
         Update},
        {"version-check", "version-check [--host HOST[:PORT]]",
         "Asks HOST (default: the program's update server) for the latest version and prints "
         "{\"latest\", \"downloadUrl\"} as found, with {\"runningLine\", \"latestLine\", "
         "\"showLink\"} as the version dialog shows them.",
         VersionCheckCommand},
    };
    return commands;
}

}  // namespace feedcaster::tool
