// Fuzz target: the signature file that the list update downloads is read by hand. For any bytes
// the read must not fail, a trusted comment it finds is one line, and a list that the seeds'
// key never signed never verifies, however the signature file is changed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/minisign/MinisignVerifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto signature = feedcaster::MinisignSignature::Parse(file);
    if (!signature) {
        return 0;
    }
    if (signature->trustedComment.find('\n') != std::string::npos) {
        std::abort();
    }
    // The key that signed the seeds (over "a directory list"), given the signature's own id so
    // that the check reaches the cryptography.
    static const auto seedKey = feedcaster::MinisignPublicKey::Parse(
        "RWRZWsCX1ZkMYDo4KQRoyyvqsKwIRoQ83GJdzkS3U+BV4qm8uxwNDoYx");
    if (!seedKey) {
        std::abort();
    }
    feedcaster::MinisignPublicKey key = *seedKey;
    key.keyId = signature->keyId;
    if (feedcaster::MinisignVerifier(key).Verify("another directory list", *signature) ==
        feedcaster::SignatureVerdict::kVerified) {
        std::abort();
    }
    return 0;
}
