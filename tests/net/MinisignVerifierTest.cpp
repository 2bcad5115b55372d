#include "net/minisign/MinisignVerifier.h"

#include <glibmm/base64.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MinisignKeyPair.h"

namespace feedcaster {
namespace {

using testing::MinisignKeyPair;
using testing::SignOptions;

constexpr std::string_view kList = "a directory list, any bytes: \x01\x02\xff\r\n";

MinisignPublicKey ParsedKey(const MinisignKeyPair& pair) {
    const auto key = MinisignPublicKey::Parse(pair.publicKey());
    EXPECT_TRUE(key) << pair.publicKey();
    return key.value_or(MinisignPublicKey{});
}

// The signature file's lines.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < file.size();) {
        const size_t end = file.find('\n', start);
        lines.push_back(file.substr(start, end - start));
        start = end == std::string::npos ? file.size() : end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) {
        file += line + "\n";
    }
    return file;
}

TEST(MinisignVerifier, AcceptsWhatMinisignSignedInBothForms) {
    const MinisignKeyPair pair;
    const MinisignVerifier verifier(ParsedKey(pair));
    for (const bool legacy : {false, true}) {
        const std::string signature = pair.Sign(kList, SignOptions{legacy, "list of 2026-11-05"});
        const auto parsed = MinisignSignature::Parse(signature);
        ASSERT_TRUE(parsed) << signature;
        EXPECT_EQ(parsed->prehashed, !legacy);
        EXPECT_EQ(parsed->trustedComment, "list of 2026-11-05");
        EXPECT_EQ(verifier.Verify(kList, signature), SignatureVerdict::kVerified) << legacy;
        // Lines ending in CR LF, as an editor on Windows may leave them, and an empty list.
        std::string crlf;
        for (const std::string& line : Lines(signature)) {
            crlf += line + "\r\n";
        }
        EXPECT_EQ(verifier.Verify(kList, crlf), SignatureVerdict::kVerified) << legacy;
        EXPECT_EQ(verifier.Verify("", pair.Sign("", SignOptions{legacy, "empty"})),
                  SignatureVerdict::kVerified)
            << legacy;
    }
}

TEST(MinisignVerifier, RefusesAChangedListAnotherKeyAndAChangedTrustedComment) {
    const MinisignKeyPair pair;
    const MinisignKeyPair other;
    const MinisignVerifier verifier(ParsedKey(pair));
    for (const bool legacy : {false, true}) {
        const std::string signature = pair.Sign(kList, SignOptions{legacy, "trusted"});
        std::string tampered(kList);
        tampered[3] ^= 0x01;
        EXPECT_EQ(verifier.Verify(tampered, signature), SignatureVerdict::kBadSignature) << legacy;
        EXPECT_EQ(verifier.Verify(std::string(kList) + "\n", signature),
                  SignatureVerdict::kBadSignature)
            << legacy;

        const std::string byOther = other.Sign(kList, SignOptions{legacy, "trusted"});
        EXPECT_EQ(verifier.Verify(kList, byOther), SignatureVerdict::kOtherKey) << legacy;
        // Another key's signature that claims the trusted key's id fails on the cryptography.
        std::vector<std::string> lines = Lines(byOther);
        std::string otherLine = Glib::Base64::decode(lines[1]);
        const std::string ownLine = Glib::Base64::decode(Lines(signature)[1]);
        otherLine.replace(2, 8, ownLine.substr(2, 8));
        lines[1] = Glib::Base64::encode(otherLine);
        EXPECT_EQ(verifier.Verify(kList, Joined(lines)), SignatureVerdict::kBadSignature) << legacy;

        lines = Lines(signature);
        lines[2] = "trusted comment: trusted, and more";
        EXPECT_EQ(verifier.Verify(kList, Joined(lines)), SignatureVerdict::kBadTrustedComment)
            << legacy;
        // The untrusted comment is signed by nothing: changing it changes nothing.
        lines = Lines(signature);
        lines[0] = "untrusted comment: anything at all";
        EXPECT_EQ(verifier.Verify(kList, Joined(lines)), SignatureVerdict::kVerified) << legacy;
    }
}

TEST(MinisignVerifier, CallsADamagedOrTruncatedSignatureFileMalformed) {
    const MinisignKeyPair pair;
    const MinisignVerifier verifier(ParsedKey(pair));
    const std::string signature = pair.Sign(kList);
    const std::vector<std::string> lines = Lines(signature);
    const size_t secondLineEnd = signature.find('\n', signature.find('\n') + 1);

    std::vector<std::string> unknownAlgorithm = lines;
    std::string algorithmLine = Glib::Base64::decode(lines[1]);
    algorithmLine[1] = 'X';
    unknownAlgorithm[1] = Glib::Base64::encode(algorithmLine);
    std::vector<std::string> noPrefix = lines;
    noPrefix[2] = noPrefix[2].substr(std::string_view("trusted comment: ").size());
    std::vector<std::string> shortGlobal = lines;
    shortGlobal[3] = Glib::Base64::encode(Glib::Base64::decode(lines[3]).substr(0, 63));

    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"cut in half", signature.substr(0, signature.size() / 2)},
        {"cut inside the signature line", signature.substr(0, secondLineEnd - 10)},
        {"cut after the signature line", signature.substr(0, secondLineEnd + 1)},
        {"the last line cut short", signature.substr(0, signature.size() - 6)},
        {"the last line missing", Joined({lines[0], lines[1], lines[2]})},
        {"no untrusted comment line", Joined({lines[1], lines[2], lines[3]})},
        {"a line too many", signature + "more\n"},
        {"not base64", Joined({lines[0], "not base64 at all!", lines[2], lines[3]})},
        {"an unknown algorithm", Joined(unknownAlgorithm)},
        {"trusted comment without its prefix", Joined(noPrefix)},
        {"a global signature of 63 bytes", Joined(shortGlobal)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verifier.Verify(kList, c.file), SignatureVerdict::kMalformed) << c.what;
    }
}

TEST(MinisignPublicKey, ReadsTheKeyLineThatMinisignWrites) {
    const MinisignKeyPair pair;
    const auto key = MinisignPublicKey::Parse("  " + pair.publicKey() + "\n");
    ASSERT_TRUE(key);
    // minisign names the key by the same id in the .pub file's untrusted comment.
    EXPECT_NE(
        pair.publicKeyFile().find("minisign public key " + MinisignKeyIdText(key->keyId) + "\n"),
        std::string::npos)
        << pair.publicKeyFile();
    // One key in sixteen has a leading zero, which minisign leaves out (a key it made, shown as
    // "minisign public key EFDD8BA6EF1CA7C").
    const auto leadingZero =
        MinisignPublicKey::Parse("RWR8yvFuutj9Dnx/6EHMJP2E6N6s/qr2CW/XTkANhsKny08iUXSYThcJ");
    ASSERT_TRUE(leadingZero);
    EXPECT_EQ(MinisignKeyIdText(leadingZero->keyId), "EFDD8BA6EF1CA7C");
}

TEST(MinisignPublicKey, RefusesWhatIsNotAKeyLine) {
    const MinisignKeyPair pair;
    const std::string keyBytes = Glib::Base64::decode(pair.publicKey());
    std::string otherAlgorithm = keyBytes;
    otherAlgorithm[1] = 'D';
    const std::string signatureLine = Lines(pair.Sign(kList))[1];
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"the key without its last character", pair.publicKey().substr(0, 55)},
        {"the key with a character more", pair.publicKey() + "A"},
        {"two keys' worth", pair.publicKey() + pair.publicKey()},
        {"one byte short", Glib::Base64::encode(keyBytes.substr(0, 41))},
        {"another algorithm", Glib::Base64::encode(otherAlgorithm)},
        {"a signature line", signatureLine},
        {"the whole .pub file with its comment", pair.publicKeyFile()},
        {"white space inside", pair.publicKey().substr(0, 20) + " " + pair.publicKey().substr(20)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(MinisignPublicKey::Parse(c.text)) << c.what;
    }
}

}  // namespace
}  // namespace feedcaster
