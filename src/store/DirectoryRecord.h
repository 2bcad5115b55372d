#pragma once

#include <cstdint>
#include <string>

namespace feedcaster {

// One directory site: where its submission form is and the `name` attributes of the form's
// fields (the hints; an empty hint means the form has no such field).
struct DirectoryRecord {
    std::string dirName;
    std::string submitUrl;
    std::string description;
    int32_t pageRank = 0;
    std::string feedTag;
    std::string emailTag;
    std::string authorTag;
    std::string titleTag;
    std::string descTag;
    std::string urlTag;
    // The tags field's name, or with keywordNum above 1 the stem of the numbered fields.
    std::string keywordTag;
    int32_t keywordNum = 0;
    // Added since the date stored at the previous start; set at load, never changed.
    bool isNew = false;
    // Already received the current feed; not stored in the database file.
    bool isSubmitted = false;

    bool operator==(const DirectoryRecord&) const = default;
};

}  // namespace feedcaster
