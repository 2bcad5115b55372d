#pragma once

#include <string>
#include <vector>

#include "pages/submission/FormFiller.h"
#include "pages/submission/FormSnapshot.h"
#include "store/DirectoryRecord.h"
#include "store/FeedProfile.h"

namespace feedcaster {

// What a fill did to one element of the page, for the fill report.
struct FieldReport {
    // The rule that found the field when the program's write into it stayed: "exact",
    // "caseless", "id" or "taught"; empty otherwise.
    std::string filledBy;
    // Why a field the directory asks for holds none of the feed's details; empty for a filled
    // field and for one no hint names.
    std::string reason;

    bool operator==(const FieldReport&) const = default;
};

// The reasons FieldReport gives.
inline constexpr const char* kReasonCrossOrigin = "cross-origin frame";
inline constexpr const char* kReasonNotText = "not a text field";
inline constexpr const char* kReasonTrap = "hidden from people (a spam trap)";
inline constexpr const char* kReasonHoldsValue = "already holds a value";
inline constexpr const char* kReasonTouched = "typed in by the user";
inline constexpr const char* kReasonEditorRefused = "editor refused";
inline constexpr const char* kReasonPageRefused = "page refused the value";
inline constexpr const char* kReasonOffSite = "not on the directory's site";
inline constexpr const char* kReasonNoValue = "the feed has no value for it";
inline constexpr const char* kReasonNotForTextArea = "a text area takes no such detail";
inline constexpr const char* kReasonOtherField = "another field matched the hint first";
inline constexpr const char* kReasonNotWritten = "not written";

// The report of `form`, a snapshot taken after the passes, one entry per element: filled fields
// carry the rule their write recorded; a field that one of `directory`'s hints names (by name or
// id, without case, of any type) and that holds none of the feed's details carries the reason;
// a cross-origin frame carries its reason. `onSite`: the automatic pass was allowed to write into
// the page (SiteCheck).
std::vector<FieldReport> ReportFill(const std::vector<FormElement>& form,
                                    const DirectoryRecord& directory, const FeedProfile& profile,
                                    const std::vector<std::string>& tagList,
                                    const FillOptions& options, bool onSite);

}  // namespace feedcaster
