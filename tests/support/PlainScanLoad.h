#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/DirectoryDatabase.h"
#include "store/TagScan.h"

namespace feedcaster::testing {

// The directory database load worked out the plain way: each item found with NextTaggedElement
// and each element with its own ExtractTagValue. The one-pass loader must agree with it on any
// text; tests and the fuzz target compare the two.
inline DirectoryLoad LoadByPlainScans(std::string_view text, int32_t storedDate) {
    text = text.substr(0, text.find('\0'));
    DirectoryLoad load;
    load.dirDate = storedDate;
    load.saveDirDate = true;
    bool firstPending = true;
    size_t position = 0;
    while (const auto item = NextTaggedElement(text, "item", position)) {
        const auto value = [&](std::string_view tag) {
            return std::string(ExtractTagValue(*item, tag).value_or(""));
        };
        const auto number = [&](std::string_view tag) {
            const auto found = ExtractTagValue(*item, tag);
            return found ? ParseDecimal(*found) : 0;
        };
        DirectoryRecord record;
        record.dirName = value("dirname");
        record.submitUrl = value("submiturl");
        if (record.dirName.empty() || record.submitUrl.empty()) {
            continue;
        }
        record.description = value("description");
        record.pageRank = number("pr");
        record.feedTag = value("feedtag");
        record.emailTag = value("emailtag");
        record.authorTag = value("authortag");
        record.titleTag = value("titletag");
        record.urlTag = value("urltag");
        record.descTag = value("desctag");
        record.keywordTag = value("keywordtag");
        record.keywordNum = number("keywordnum");
        const int32_t addDate = number("adddate");
        if (firstPending) {
            load.dirDate = addDate;
            firstPending = false;
        }
        record.isNew = storedDate > 0 && addDate > storedDate;
        load.database.Append(std::move(record));
    }
    return load;
}

}  // namespace feedcaster::testing
