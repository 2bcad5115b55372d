// parse-feed, fetch-feed, update, verify, version-check: the network services, one request at a
// time, and the check of a list's signature.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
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

// Builds the channel object that parse-feed and fetch-feed share. "ok" says whether a channel was
// read. When none was, every other key still appears, filled from a default FeedChannelInfo, so
// the keys are the same in both cases and only their values differ.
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
    // A file that cannot be opened ends the read with the open error before any reading starts.
    auto reader = FileReader::Open(file);
    if (!reader) {
        return reader.error();
    }
    FeedReader feedReader;
    // An empty piece is taken as the end of the file. Feed returning false stops the loop before
    // the rest of a long file is read. A read error returns that error, not a partial document.
    while (true) {
        const auto piece = reader->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty() || !feedReader.Feed(*piece)) {
            break;
        }
    }
    // Finish builds the document from whatever was fed, also when the loop stopped early.
    return feedReader.Finish();
}

struct ParseFeedOptions {
    // The default is "-", so parse-feed without FILE reads standard input through InputFile.
    std::string file = std::string(kStandardStream);
};

// Only a failed read exits with kExitFileError. A file that was read but yielded no channel still
// exits 0 and prints "ok": false.
int ParseFeed(const ParseFeedOptions& options, ToolStreams& streams) {
    const auto document = ReadFeedFile(InputFile(options.file));
    if (!document) {
        return FileFailure(streams, document.error().Message());
    }
    PrintJson(streams.out, ChannelJson(document->channel));
    return kExitSuccess;
}

// The options live in a shared_ptr because CLI11 writes into options->file during the parse, after
// this returns. The returned closure shares ownership, which keeps the struct alive until the run.
CommandRun DefineParseFeed(CLI::App& line) {
    auto options = std::make_shared<ParseFeedOptions>();
    line.add_option("FILE", options->file, "the feed (default and -: standard input)");
    return [options](ToolStreams& streams) { return ParseFeed(*options, streams); };
}

struct FetchFeedOptions {
    std::string url;
};

// Always exits 0: a network or parse failure shows only in the printed "error" and "ok" fields, as
// the tool's exit-status text states.
int FetchFeed(const FetchFeedOptions& options, ToolStreams& streams) {
    // Qualified because an unqualified FetchFeed here would find this command function first, and
    // name lookup would stop there.
    const FeedFetchResult result = feedcaster::FetchFeed(options.url);
    // ordered_json keeps insertion order, so the parse-feed keys come first and the fetch keys
    // follow them.
    nlohmann::ordered_json json = ChannelJson(result.channel);
    json["feedUrl"] = result.feedUrl;
    json["discoveredFrom"] = result.discoveredFrom;
    json["feedLinksOnPage"] = result.feedLinksOnPage;
    json["error"] = result.error;
    PrintJson(streams.out, json);
    return kExitSuccess;
}

CommandRun DefineFetchFeed(CLI::App& line) {
    auto options = std::make_shared<FetchFeedOptions>();
    line.add_option("URL", options->url, "the feed's or its web page's address")->required();
    return [options](ToolStreams& streams) { return FetchFeed(*options, streams); };
}

// The date the program's start leaves for the update: the stored DirDate, moved on by the
// database load. Unlike the program, the tool does not write it back to Setting.ini.
int32_t StartupDirDate(const std::filesystem::path& dataDirectory) {
    // The stored settings are read first because their dirDate is the starting value that the
    // database load may move on.
    const AppSettings settings = LoadSettings(DataFilePath(dataDirectory, kSettingsFileName));
    const auto load =
        ReadDirectoryDatabase(DataFilePath(dataDirectory, kDatabaseFileName), settings.dirDate);
    // When the database cannot be read, the stored date from the settings is used as it is.
    return load ? load->dirDate : settings.dirDate;
}

// The update server: --host when given, otherwise the program's own (UpdateHost).
std::string HostOption(const std::optional<std::string>& host) {
    return host ? *host : UpdateHost();
}

// Declares --host on `line`.
void AddHostOption(CLI::App& line, std::optional<std::string>& host) {
    // type_name changes only the placeholder shown in the help.
    line.add_option("--host", host, "the update server (default: the program's own)")
        ->type_name("HOST[:PORT]");
}

// Declares --public-key on `line`.
void AddPublicKeyOption(CLI::App& line, std::optional<std::string>& publicKey) {
    line.add_option("--public-key", publicKey,
                    "a minisign public key (default: the program's own list key)")
        ->type_name("KEY");
}

// The key lists must be signed with: --public-key when given (it must be a key), otherwise the
// program's own (ListPublicKey). Nothing, with `problem` set, for a malformed --public-key.
std::optional<std::string> PublicKeyOption(const std::optional<std::string>& given,
                                           std::string& problem) {
    // Without --public-key the built-in key is returned unchecked, and it may be empty. Verify
    // rejects an empty key; Update passes it on as it is.
    if (!given) {
        return ListPublicKey();
    }
    // A given key is parsed only to validate it. The string is returned, not the parsed key, so
    // callers that need the key parse it again.
    if (!MinisignPublicKey::Parse(*given)) {
        problem = "--public-key expects a minisign public key (the RW... line of minisign -G)";
        return std::nullopt;
    }
    return *given;
}

struct UpdateOptions {
    std::string dataDirectory;
    std::optional<std::string> host;
    std::optional<int> dirDate;
    std::optional<std::string> publicKey;
};

// The key is checked before the directory, so a bad --public-key is a usage error (exit 2) even
// when DIR is missing too.
int Update(const UpdateOptions& options, ToolStreams& streams) {
    std::string problem;
    const auto publicKey = PublicKeyOption(options.publicKey, problem);
    if (!publicKey) {
        return UsageError(streams, "update", problem);
    }
    std::error_code error;
    // The error_code overload makes a filesystem error count as a missing directory instead of
    // throwing.
    if (!std::filesystem::is_directory(options.dataDirectory, error)) {
        return FileFailure(streams, options.dataDirectory + ": no such directory");
    }
    // StartupDirDate reads DIR's files only when --dir-date was not given.
    const int dirDate = options.dirDate ? *options.dirDate : StartupDirDate(options.dataDirectory);
    const auto outcome =
        RunDirListUpdate(options.dataDirectory, HostOption(options.host), dirDate, *publicKey);
    // Exits 0 whatever the outcome. "installed" is true only for kInstalled; every other outcome
    // is reported by its name.
    PrintJson(streams.out, {{"installed", outcome == DirListUpdateOutcome::kInstalled},
                            {"outcome", DirListUpdateOutcomeName(outcome)}});
    return kExitSuccess;
}

CommandRun DefineUpdate(CLI::App& line) {
    auto options = std::make_shared<UpdateOptions>();
    line.add_option("--data-dir", options->dataDirectory, "the data folder to update")
        ->type_name("DIR")
        ->required();
    AddHostOption(line, options->host);
    line.add_option("--dir-date", options->dirDate,
                    "the date the list must be newer than (default: from DIR's files)")
        ->type_name("N");
    AddPublicKeyOption(line, options->publicKey);
    return [options](ToolStreams& streams) { return Update(*options, streams); };
}

struct VerifyOptions {
    std::string list;
    std::string signature;
    std::optional<std::string> publicKey;
};

int Verify(const VerifyOptions& options, ToolStreams& streams) {
    // Both files are read whole, so standard input can feed only one of them.
    if (options.list == kStandardStream && options.signature == kStandardStream) {
        return UsageError(streams, "verify", "only one of LIST and SIGNATURE can be -");
    }
    std::string problem;
    const auto publicKey = PublicKeyOption(options.publicKey, problem);
    if (!publicKey) {
        return UsageError(streams, "verify", problem);
    }
    // The message treats an empty key as a build without a list key, which is what ListPublicKey
    // returns when none was built in.
    if (publicKey->empty()) {
        return UsageError(streams, "verify",
                          "needs --public-key KEY: the program was built without a list key");
    }
    // A --public-key value has already passed this parse in PublicKeyOption, so the message names
    // the built-in key.
    const auto key = MinisignPublicKey::Parse(*publicKey);
    if (!key) {
        return UsageError(streams, "verify",
                          "FEEDCASTER_LIST_PUBLIC_KEY is not a minisign public key");
    }
    // The list is read before the signature file. Either read failing exits 1 with that file's
    // message.
    const auto list = ReadWholeFile(InputFile(options.list));
    if (!list) {
        return FileFailure(streams, list.error().Message());
    }
    const auto signatureFile = ReadWholeFile(InputFile(options.signature));
    if (!signatureFile) {
        return FileFailure(streams, signatureFile.error().Message());
    }
    // A signature file that does not parse becomes kMalformed and is reported like any other
    // failed verdict.
    const auto signature = MinisignSignature::Parse(*signatureFile);
    const SignatureVerdict verdict =
        signature ? MinisignVerifier(*key).Verify(*list, *signature) : SignatureVerdict::kMalformed;
    // A failure is reported twice: as text on standard error and as JSON on standard output. The
    // exit status is 1.
    if (verdict != SignatureVerdict::kVerified) {
        streams.err << kToolName << " verify: " << options.list << ": "
                    << SignatureVerdictText(verdict) << "\n";
        PrintJson(streams.out, {{"verified", false}, {"reason", SignatureVerdictText(verdict)}});
        return kExitFileError;
    }
    // signature is always set here, because kVerified can only come from the branch that had a
    // parsed signature.
    PrintJson(streams.out, {{"verified", true},
                            {"keyId", MinisignKeyIdText(signature->keyId)},
                            {"prehashed", signature->prehashed},
                            {"trustedComment", signature->trustedComment}});
    return kExitSuccess;
}

CommandRun DefineVerify(CLI::App& line) {
    auto options = std::make_shared<VerifyOptions>();
    line.add_option("LIST", options->list, "the list (- for standard input)")->required();
    line.add_option("SIGNATURE", options->signature, "its minisign signature file (or -)")
        ->required();
    AddPublicKeyOption(line, options->publicKey);
    return [options](ToolStreams& streams) { return Verify(*options, streams); };
}

struct VersionCheckOptions {
    std::optional<std::string> host;
};

// Exits 0 whether or not the server answered; "answered" tells which.
int VersionCheckCommand(const VersionCheckOptions& options, ToolStreams& streams) {
    const LatestVersion latest = QueryLatestVersion(HostOption(options.host));
    if (!latest.answered) {
        // The dialog counts no answer as the running version; the tool says there was none.
        PrintJson(streams.out,
                  {{"answered", false},
                   {"latest", nullptr},
                   {"downloadUrl", nullptr},
                   {"runningLine", DecideVersionDialog(kAppVersion, latest).runningLine},
                   {"latestLine", nullptr},
                   {"showLink", false}});
        return kExitSuccess;
    }
    // Only an answered query prints the dialog's latestLine and showLink.
    const VersionDialogContent shown = DecideVersionDialog(kAppVersion, latest);
    PrintJson(streams.out, {{"answered", true},
                            {"latest", latest.version},
                            {"downloadUrl", latest.downloadUrl},
                            {"runningLine", shown.runningLine},
                            {"latestLine", shown.latestLine},
                            {"showLink", shown.showLink}});
    return kExitSuccess;
}

CommandRun DefineVersionCheck(CLI::App& line) {
    auto options = std::make_shared<VersionCheckOptions>();
    AddHostOption(line, options->host);
    return [options](ToolStreams& streams) { return VersionCheckCommand(*options, streams); };
}

}  // namespace

// A function-local static, built on the first call and returned by reference, so callers can keep
// pointers into it for the rest of the run.
const std::vector<ToolCommand>& NetworkCommands() {
    static const std::vector<ToolCommand> commands = {
        {"parse-feed", "parse-feed [FILE|-]",
         "Reads the channel header of the feed (RSS 0.9x/1.0/2.0, Atom, JSON Feed) in FILE "
         "(standard input when none or -), as the program reads a fetched feed, up to the end of "
         "the header or 256 KiB, and prints {\"ok\", \"channelTitle\", \"channelDescription\", "
         "\"channelLink\", \"channelCategory\", \"hasCategory\", \"format\", \"selfLink\", "
         "\"hubs\", \"encoding\"}.",
         DefineParseFeed},
        {"fetch-feed", "fetch-feed URL",
         "Fetches the feed at URL as the feed information page does (a web page is searched for "
         "its first feed link, which is fetched) and prints the object of parse-feed plus "
         "{\"feedUrl\", \"discoveredFrom\", \"feedLinksOnPage\", \"error\"}.",
         DefineFetchFeed},
        {"update", "update --data-dir DIR [--host HOST[:PORT]] [--dir-date N] [--public-key KEY]",
         "Runs the directory list update once against HOST (default: the program's update "
         "server): downloads /dfs.dat into DIR/dfs.new and replaces DIR/dfs.dat with it when it "
         "is complete and its first directory is newer than N (default: the date a start with "
         "DIR's Setting.ini and dfs.dat leaves). With a minisign public key KEY (default: the "
         "program's own, FEEDCASTER_LIST_PUBLIC_KEY) the list must also be signed with it "
         "(/dfs.dat.minisig). Prints {\"installed\", \"outcome\"}, the outcome one of installed, "
         "download-failed, unreadable, empty, incomplete, no-item, not-newer, replace-failed, "
         "public-key-invalid, signature-missing, signature-invalid.",
         DefineUpdate},
        {"verify", "verify LIST SIGNATURE [--public-key KEY]",
         "Checks LIST against its minisign signature file SIGNATURE with the public key KEY "
         "(default: the program's own), as the update does. Exit status 0 and {\"verified\": "
         "true, \"keyId\", \"prehashed\", \"trustedComment\"} when it verifies; 1 and "
         "{\"verified\": false, \"reason\"} when it does not, with the reason on standard error.",
         DefineVerify},
        {"version-check", "version-check [--host HOST[:PORT]]",
         "Asks HOST (default: the program's update server) for the latest version and prints "
         "{\"answered\", \"latest\", \"downloadUrl\"} as found, with {\"runningLine\", "
         "\"latestLine\", \"showLink\"} as the version dialog shows them. When the server could "
         "not be reached or did not answer with status 200, \"answered\" is false and "
         "\"latest\", \"downloadUrl\" and \"latestLine\" are null.",
         DefineVersionCheck},
    };
    return commands;
}

}  // namespace feedcaster::tool
