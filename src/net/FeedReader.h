#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/FeedChannelInfo.h"

namespace feedcaster {

// The most of a document the reader looks at.
inline constexpr size_t kFeedReadCap = size_t{256} << 10;

// What a fetched document turned out to be.
struct FeedDocument {
    // The channel header, when the document is a feed (RSS, RDF, Atom or JSON Feed).
    std::optional<FeedChannelInfo> channel;
    // Whether the document is an HTML page.
    bool isHtml = false;
    // For a page: the addresses of the feeds its <link rel="alternate"> elements name, as
    // written (unresolved), in document order.
    std::vector<std::string> feedLinks;
};

// Reads a feed's channel header as its bytes arrive, and stops as soon as the header is complete
// (the first item or entry, or the end of the channel) or kFeedReadCap bytes have come. XML is
// read with libxml2's push parser without network access, DTD loading or entity substitution;
// JSON Feed with nlohmann-json; an HTML page with libxml2's HTML parser, for its feed links.
class FeedReader {
public:
    // `contentType` is the HTTP Content-Type when there is one: its charset is the document's
    // encoding when the document declares none, and "text/html" marks a page.
    explicit FeedReader(std::string_view contentType = {});
    ~FeedReader();
    FeedReader(const FeedReader&) = delete;
    FeedReader& operator=(const FeedReader&) = delete;

    // Takes the next bytes; false once the reader has what it needs (more are ignored).
    bool Feed(std::string_view bytes);
    // Ends the document (whole or cut short) and says what it was.
    FeedDocument Finish();

    // How many bytes the reader took in.
    size_t BytesTaken() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Reads a whole document (up to kFeedReadCap) at once.
FeedDocument ReadFeedDocument(std::string_view bytes, std::string_view contentType = {});

}  // namespace feedcaster
