/*
 * Finds the minisign program on PATH and drives it through RunProgram. The constructor makes a
 * passwordless key pair in the object's temporary folder, then reads the .pub file back to split
 * out the key id and the key line. Sign writes the bytes to a file in that same folder and has
 * minisign sign it.
 */
#include "support/MinisignKeyPair.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "support/ProgramRun.h"

namespace feedcaster::testing {

// Tries each PATH entry in turn for an executable "minisign", using "/usr/bin:/bin" when PATH is
// unset. An empty entry yields the bare name "minisign", checked against the working directory.
std::string MinisignProgram() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(0, colon)) / "minisign";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        // With no colon left, the last entry has been tried; dropping the whole rest ends the
        // loop.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
    }
    return {};
}

MinisignKeyPair::MinisignKeyPair() {
    const std::string minisign = MinisignProgram();
    if (minisign.empty()) {
        ADD_FAILURE() << "minisign is not installed (scripts/setup installs it)";
        return;
    }
    const ProgramOutput made = RunProgram({minisign, "-G", "-W", "-p", (dir_ / "key.pub").string(),
                                           "-s", (dir_ / "key.sec").string()});
    if (made.exitStatus != 0) {
        ADD_FAILURE() << "minisign -G failed: " << made.err;
        return;
    }
    publicKeyFile_ = ReadFile(dir_ / "key.pub");
    // "untrusted comment: minisign public key <id>", then the key line.
    const size_t lineStart = publicKeyFile_.find('\n') + 1;
    // Searching back from the start of the key line finds the last space of the comment line; the
    // id runs from there up to the newline.
    const size_t idStart = publicKeyFile_.rfind(' ', lineStart) + 1;
    keyId_ = publicKeyFile_.substr(idStart, lineStart - 1 - idStart);
    publicKey_ = publicKeyFile_.substr(lineStart, publicKeyFile_.find('\n', lineStart) - lineStart);
}

std::string MinisignKeyPair::Sign(std::string_view bytes, const SignOptions& options) const {
    // Every call reuses the same two file names, so each call overwrites the files of the one
    // before.
    const std::filesystem::path file = dir_ / "signed";
    const std::filesystem::path signature = dir_ / "signed.minisig";
    WriteFile(file, bytes);
    std::vector<std::string> args = {
        MinisignProgram(), "-S", "-s", (dir_ / "key.sec").string(), "-m", file.string(), "-x",
        signature.string()};
    if (options.legacy) {
        args.push_back("-l");
    }
    if (!options.trustedComment.empty()) {
        args.push_back("-t");
        args.push_back(options.trustedComment);
    }
    const ProgramOutput signedRun = RunProgram(args);
    EXPECT_EQ(signedRun.exitStatus, 0) << "minisign -S failed: " << signedRun.err;
    return ReadFile(signature);
}

}  // namespace feedcaster::testing
