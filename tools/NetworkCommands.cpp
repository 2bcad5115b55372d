// parse-feed, fetch-feed, update, verify, version-check: the network services, one request at a
// time, and the check of a list's signature.
#include <algorithm>
#include <optional>

#include "ToolCommand.h"
#include "model/AppSettings.h"
#include "model/DataDirectory.h"
#include "net/DirListUpdate.h"
#include "net/FeedFetch.h"
#include "net/FeedReader.h"
#include "net/ListPublicKey.h"
#include "net/UpdateHost.h"
#include "net/VersionCheck.h"
#include "net/minisign/MinisignVerifier.h"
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
            {"hasCategory", shown.hasCategory},
            {"format", FeedFormatName(shown.format)},
            {"selfLink", shown.selfLink},
            {"hubs", shown.hubs},
            {"encoding", shown.encoding}};
}

// Reads `file` piece by piece into the feed reader, which stops at the end of the channel header
// or at its cap.
Result<FeedDocument> ReadFeedFile(const std::filesystem::path& file) {
    auto reader = FileReader::Open(file);
    if (!reader) {
        return reader.error();
    }
    FeedReader feedReader;
    while (true) {
        const auto piece = reader->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty() || !feedReader.Feed(*piece)) {
            break;
        }
    }
    return feedReader.Finish();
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
    const bool fromStdin = parsed->positional.empty() || parsed->positional[0] == "-";
    const auto document = ReadFeedFile(fromStdin ? "/dev/stdin" : parsed->positional[0]);
    if (!document) {
        return FileFailure(streams, document.error().Message());
    }
    PrintJson(streams.out, ChannelJson(document->channel));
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
    const FeedFetchResult result = feedcaster::FetchFeed(parsed->positional[0]);
    nlohmann::ordered_json json = ChannelJson(result.channel);
    json["feedUrl"] = result.feedUrl;
    json["discoveredFrom"] = result.discoveredFrom;
    json["feedLinksOnPage"] = result.feedLinksOnPage;
    json["error"] = result.error;
    PrintJson(streams.out, json);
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

// The key lists must be signed with: --public-key when given (it must be a key), otherwise the
// program's own (ListPublicKey). Nothing, with `problem` set, for a malformed --public-key.
std::optional<std::string> PublicKeyOption(const ParsedArguments& parsed, std::string& problem) {
    const std::string* given = parsed.Last("--public-key");
    if (!given) {
        return ListPublicKey();
    }
    if (!MinisignPublicKey::Parse(*given)) {
        problem = "--public-key expects a minisign public key (the RW... line of minisign -G)";
        return std::nullopt;
    }
    return *given;
}

int Update(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed =
        ParseArguments(args, {"--data-dir", "--host", "--dir-date", "--public-key"}, problem);
    if (!parsed) {
        return UsageError(streams, "update", problem);
    }
    const std::string* dataDirectory = parsed->Last("--data-dir");
    if (!dataDirectory || !parsed->positional.empty()) {
        return UsageError(streams, "update", "expects --data-dir DIR and no other argument");
    }
    const auto publicKey = PublicKeyOption(*parsed, problem);
    if (!publicKey) {
        return UsageError(streams, "update", problem);
    }
    int dirDate = 0;
    if (const std::string* given = parsed->Last("--dir-date")) {
        if (!ParseIntegerOption(*given, dirDate)) {
            return UsageError(streams, "update", "--dir-date expects a whole number");
        }
    } else {
        dirDate = StartupDirDate(*dataDirectory);
    }
    const auto outcome = RunDirListUpdate(*dataDirectory, HostOption(*parsed), dirDate, *publicKey);
    PrintJson(streams.out, {{"installed", outcome == DirListUpdateOutcome::kInstalled},
                            {"outcome", DirListUpdateOutcomeName(outcome)}});
    return kExitSuccess;
}

int Verify(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--public-key"}, problem);
    if (!parsed) {
        return UsageError(streams, "verify", problem);
    }
    if (parsed->positional.size() != 2) {
        return UsageError(streams, "verify", "expects LIST and SIGNATURE");
    }
    const auto publicKey = PublicKeyOption(*parsed, problem);
    if (!publicKey) {
        return UsageError(streams, "verify", problem);
    }
    if (publicKey->empty()) {
        return UsageError(streams, "verify",
                          "needs --public-key KEY: the program was built without a list key");
    }
    const auto key = MinisignPublicKey::Parse(*publicKey);
    if (!key) {
        return UsageError(streams, "verify",
                          "FEEDCASTER_LIST_PUBLIC_KEY is not a minisign public key");
    }
    const auto list = ReadWholeFile(parsed->positional[0]);
    if (!list) {
        return FileFailure(streams, list.error().Message());
    }
    const auto signatureFile = ReadWholeFile(parsed->positional[1]);
    if (!signatureFile) {
        return FileFailure(streams, signatureFile.error().Message());
    }
    const auto signature = MinisignSignature::Parse(*signatureFile);
    const SignatureVerdict verdict =
        signature ? MinisignVerifier(*key).Verify(*list, *signature) : SignatureVerdict::kMalformed;
    if (verdict != SignatureVerdict::kVerified) {
        streams.err << "feedcaster-tool verify: " << parsed->positional[0] << ": "
                    << SignatureVerdictText(verdict) << "\n";
        PrintJson(streams.out, {{"verified", false}, {"reason", SignatureVerdictText(verdict)}});
        return kExitFileError;
    }
    PrintJson(streams.out, {{"verified", true},
                            {"keyId", MinisignKeyIdText(signature->keyId)},
                            {"prehashed", signature->prehashed},
                            {"trustedComment", signature->trustedComment}});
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
        {"parse-feed", "parse-feed [FILE|-]",
         "Reads the channel header of the feed (RSS 0.9x/1.0/2.0, Atom, JSON Feed) in FILE "
         "(standard input when none or -), as the program reads a fetched feed, up to the end of "
         "the header or 256 KiB, and prints {\"ok\", \"channelTitle\", \"channelDescription\", "
         "\"channelLink\", \"channelCategory\", \"hasCategory\", \"format\", \"selfLink\", "
         "\"hubs\", \"encoding\"}.",
         ParseFeed},
        {"fetch-feed", "fetch-feed URL",
         "Fetches the feed at URL as the feed information page does (a web page is searched for "
         "its first feed link, which is fetched) and prints the object of parse-feed plus "
         "{\"feedUrl\", \"discoveredFrom\", \"feedLinksOnPage\", \"error\"}.",
         FetchFeed},
        {"update", "update --data-dir DIR [--host HOST[:PORT]] [--dir-date N] [--public-key KEY]",
         "Runs the directory list update once against HOST (default: the program's update "
         "server): downloads /dfs.dat into DIR/dfs.new and replaces DIR/dfs.dat with it when it "
         "is complete and its first directory is newer than N (default: the date a start with "
         "DIR's Setting.ini and dfs.dat leaves). With a minisign public key KEY (default: the "
         "program's own, FEEDCASTER_LIST_PUBLIC_KEY) the list must also be signed with it "
         "(/dfs.dat.minisig). Prints {\"installed\", \"outcome\"}, the outcome one of installed, "
         "download-failed, unreadable, empty, incomplete, no-item, not-newer, replace-failed, "
         "public-key-invalid, signature-missing, signature-invalid.",
         Update},
        {"verify", "verify LIST SIGNATURE [--public-key KEY]",
         "Checks LIST against its minisign signature file SIGNATURE with the public key KEY "
         "(default: the program's own), as the update does. Exit status 0 and {\"verified\": "
         "true, \"keyId\", \"prehashed\", \"trustedComment\"} when it verifies; 1 and "
         "{\"verified\": false, \"reason\"} when it does not, with the reason on standard error.",
         Verify},
        {"version-check", "version-check [--host HOST[:PORT]]",
         "Asks HOST (default: the program's update server) for the latest version and prints "
         "{\"latest\", \"downloadUrl\"} as found, with {\"runningLine\", \"latestLine\", "
         "\"showLink\"} as the version dialog shows them.",
         VersionCheckCommand},
    };
    return commands;
}

}  // namespace feedcaster::tool
