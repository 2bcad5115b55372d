#include "net/DirListUpdate.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "model/DataDirectory.h"
#include "net/minisign/MinisignVerifier.h"
#include "store/FileIo.h"
#include "store/Scrambler.h"
#include "store/TagScan.h"

namespace feedcaster {
namespace {

inline constexpr std::string_view kDirListAgent = "DirList";
inline constexpr std::string_view kDirListPath = "/dfs.dat";
inline constexpr std::string_view kSignaturePath = "/dfs.dat.minisig";

// Fetches the list's signature and checks the downloaded bytes against it; kInstalled means
// they are signed with `key`.
DirListUpdateOutcome CheckSignature(std::string_view updateHost, const MinisignPublicKey& key,
                                    std::string_view downloaded, const HttpLimits& limits) {
    const auto endpoint = MakeHttpEndpoint(false, updateHost, kSignaturePath);
    HttpLimits signatureLimits = limits;
    signatureLimits.maxBodyBytes = std::min(limits.maxBodyBytes, kListSignatureMaxBytes);
    const auto signature =
        endpoint ? HttpGetBody(kDirListAgent, *endpoint, signatureLimits) : std::nullopt;
    if (!signature) {
        return DirListUpdateOutcome::kSignatureMissing;
    }
    if (MinisignVerifier(key).Verify(downloaded, *signature) != SignatureVerdict::kVerified) {
        return DirListUpdateOutcome::kSignatureInvalid;
    }
    return DirListUpdateOutcome::kInstalled;
}

// Checks the downloaded list's content; kInstalled means it is fit to replace dfs.dat.
DirListUpdateOutcome CheckContent(std::string scrambled, int32_t dirDate) {
    if (scrambled.empty()) {
        return DirListUpdateOutcome::kEmpty;
    }
    const std::string plain = UnscrambleBuffer(scrambled, kDatabaseSeed);
    scrambled.clear();
    scrambled.shrink_to_fit();
    // Like the database load, the text ends at its first zero byte.
    std::string_view text(plain.c_str());
    // A transfer cut short loses the closing tag at the end of the file.
    if (text.find("</directory>") == std::string_view::npos) {
        return DirListUpdateOutcome::kIncomplete;
    }
    const auto firstItem = ExtractTagValue(text, "item");
    if (!firstItem) {
        return DirListUpdateOutcome::kNoItem;
    }
    // The server lists its newest directory first, so the first record dates the whole list.
    const int32_t firstDate = ParseDecimal(ExtractTagValue(*firstItem, "adddate").value_or(""));
    if (firstDate <= dirDate) {
        return DirListUpdateOutcome::kNotNewer;
    }
    return DirListUpdateOutcome::kInstalled;
}

}  // namespace

std::string_view DirListUpdateOutcomeName(DirListUpdateOutcome outcome) {
    switch (outcome) {
        case DirListUpdateOutcome::kInstalled:
            return "installed";
        case DirListUpdateOutcome::kDownloadFailed:
            return "download-failed";
        case DirListUpdateOutcome::kUnreadable:
            return "unreadable";
        case DirListUpdateOutcome::kEmpty:
            return "empty";
        case DirListUpdateOutcome::kIncomplete:
            return "incomplete";
        case DirListUpdateOutcome::kNoItem:
            return "no-item";
        case DirListUpdateOutcome::kNotNewer:
            return "not-newer";
        case DirListUpdateOutcome::kReplaceFailed:
            return "replace-failed";
        case DirListUpdateOutcome::kPublicKeyInvalid:
            return "public-key-invalid";
        case DirListUpdateOutcome::kSignatureMissing:
            return "signature-missing";
        case DirListUpdateOutcome::kSignatureInvalid:
            return "signature-invalid";
    }
    return "unknown";
}

DirListUpdateOutcome RunDirListUpdate(const std::filesystem::path& dataDirectory,
                                      std::string_view updateHost, int32_t dirDate,
                                      std::string_view publicKey, const HttpLimits& limits) {
    const std::filesystem::path downloaded = DataFilePath(dataDirectory, kDownloadFileName);
    const std::filesystem::path database = DataFilePath(dataDirectory, kDatabaseFileName);

    DirListUpdateOutcome outcome = DirListUpdateOutcome::kDownloadFailed;
    const auto key = publicKey.empty() ? std::nullopt : MinisignPublicKey::Parse(publicKey);
    const auto endpoint = MakeHttpEndpoint(false, updateHost, kDirListPath);
    if (!publicKey.empty() && !key) {
        outcome = DirListUpdateOutcome::kPublicKeyInvalid;
    } else if (endpoint && HttpGetToFile(kDirListAgent, *endpoint, downloaded, limits)) {
        auto scrambled = ReadWholeFile(downloaded);
        if (!scrambled) {
            outcome = DirListUpdateOutcome::kUnreadable;
        } else if (key) {
            outcome = CheckSignature(updateHost, *key, *scrambled, limits);
        } else {
            outcome = DirListUpdateOutcome::kInstalled;
        }
        if (outcome == DirListUpdateOutcome::kInstalled) {
            outcome = CheckContent(std::move(*scrambled), dirDate);
        }
    }
    if (outcome == DirListUpdateOutcome::kInstalled) {
        // One rename: dfs.dat is at every moment the old list or the new one.
        if (std::rename(downloaded.c_str(), database.c_str()) == 0) {
            return outcome;
        }
        // Left in place; the next start's download overwrites it.
        return DirListUpdateOutcome::kReplaceFailed;
    }
    // Also removes a dfs.new left by an earlier run that ended during its download.
    ::unlink(downloaded.c_str());
    return outcome;
}

}  // namespace feedcaster
