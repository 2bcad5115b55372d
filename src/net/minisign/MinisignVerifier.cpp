/*
 * Checks a file against a minisign signature made with one trusted key and reports the first check
 * that fails. The text overload parses the .minisig and passes the result to the second overload.
 * That overload compares key ids, then verifies the file signature over either the 64-byte BLAKE2b
 * hash or the raw bytes. Last it verifies the global signature over the 64 signature bytes
 * followed by the trusted comment. SignatureVerdictText gives each verdict its sentence.
 */
#include "net/minisign/MinisignVerifier.h"

#include <sodium.h>

#include <array>
#include <string>

#include "net/minisign/Sodium.h"

namespace feedcaster {
namespace {

bool VerifyEd25519(const std::array<uint8_t, 64>& signature, const uint8_t* message, size_t size,
                   const std::array<uint8_t, 32>& key) {
    // libsodium returns 0 only for a valid signature, so any other result counts as a mismatch.
    return crypto_sign_verify_detached(signature.data(), message, size, key.data()) == 0;
}

const uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

}  // namespace

std::string_view SignatureVerdictText(SignatureVerdict verdict) {
    switch (verdict) {
        case SignatureVerdict::kVerified:
            return "the signature and its trusted comment are verified";
        case SignatureVerdict::kMalformed:
            return "the signature file is not a minisign signature (damaged or cut short)";
        case SignatureVerdict::kOtherKey:
            return "the signature was made with another key";
        case SignatureVerdict::kBadSignature:
            return "the signature does not match the file";
        case SignatureVerdict::kBadTrustedComment:
            return "the trusted comment was changed after signing";
    }
    // Reached only for a value that none of the cases names.
    return "unknown verdict";
}

SignatureVerdict MinisignVerifier::Verify(std::string_view message,
                                          std::string_view signatureFile) const {
    const auto signature = MinisignSignature::Parse(signatureFile);
    if (!signature) {
        return SignatureVerdict::kMalformed;
    }
    return Verify(message, *signature);
}

SignatureVerdict MinisignVerifier::Verify(std::string_view message,
                                          const MinisignSignature& signature) const {
    if (signature.keyId != key_.keyId) {
        return SignatureVerdict::kOtherKey;
    }
    // If libsodium could not be initialised, every file is reported as not matching, so nothing is
    // ever verified.
    if (!SodiumReady()) {
        return SignatureVerdict::kBadSignature;
    }
    bool fileSigned = false;
    if (signature.prehashed) {
        std::array<uint8_t, crypto_generichash_BYTES_MAX> hash{};
        // An unkeyed hash of crypto_generichash_BYTES_MAX (64) bytes. The && means a hashing
        // failure counts as an unsigned file.
        fileSigned = crypto_generichash(hash.data(), hash.size(), Bytes(message), message.size(),
                                        nullptr, 0) == 0 &&
                     VerifyEd25519(signature.signature, hash.data(), hash.size(), key_.key);
    } else {
        fileSigned = VerifyEd25519(signature.signature, Bytes(message), message.size(), key_.key);
    }
    if (!fileSigned) {
        return SignatureVerdict::kBadSignature;
    }
    // The file is checked first, so a file that matches but has an edited comment gets
    // kBadTrustedComment. The signed message is the 64 raw bytes followed by the comment, e.g. 84
    // bytes for a 20-byte comment.
    std::string signedComment(signature.signature.begin(), signature.signature.end());
    signedComment += signature.trustedComment;
    if (!VerifyEd25519(signature.globalSignature, Bytes(signedComment), signedComment.size(),
                       key_.key)) {
        return SignatureVerdict::kBadTrustedComment;
    }
    return SignatureVerdict::kVerified;
}

}  // namespace feedcaster
