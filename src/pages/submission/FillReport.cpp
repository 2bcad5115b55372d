#include "pages/submission/FillReport.h"

#include <optional>
#include <unordered_set>

#include "store/AsciiCase.h"

namespace feedcaster {

std::vector<FieldReport> ReportFill(const std::vector<FormElement>& form,
                                    const DirectoryRecord& directory, const FeedProfile& profile,
                                    const std::vector<std::string>& tagList,
                                    const FillOptions& options, bool onSite) {
    std::unordered_set<std::string> hinted;
    for (const std::string& name : HintedNames(directory, tagList)) {
        hinted.insert(LowerText(name));
    }
    const auto decisions = DecideFields(form, directory, profile, tagList, options);
    std::vector<FieldReport> reports(form.size());
    for (size_t index = 0; index < form.size(); ++index) {
        const FormElement& element = form[index];
        FieldReport& report = reports[index];
        if (element.editor == "cross-origin") {
            report.reason = kReasonCrossOrigin;
            continue;
        }
        if (!element.filledBy.empty()) {
            report.filledBy = element.filledBy;
            continue;
        }
        if (element.refused) {
            report.reason = element.editor.empty() ? kReasonPageRefused : kReasonEditorRefused;
            continue;
        }
        const bool named = hinted.contains(LowerText(element.name)) ||
                           (!element.id.empty() && hinted.contains(LowerText(element.id)));
        if (!named) {
            continue;
        }
        if (!IsFillableField(element)) {
            report.reason = element.trap ? kReasonTrap : kReasonNotText;
            continue;
        }
        const std::optional<FieldDecision>& decision = decisions[index];
        if (decision && decision->value != element.value) {
            // The rules would write it, yet nothing did.
            report.reason = element.touched ? kReasonTouched
                            : !onSite       ? kReasonOffSite
                                            : kReasonNotWritten;
        } else if (!element.value.empty()) {
            report.reason = kReasonHoldsValue;
        } else if (decision) {
            report.reason = kReasonNoValue;
        } else {
            // An empty field that a hint names and no rule fills: a text area asked for a detail
            // that text areas do not take, or an input that an earlier rule passed over (another
            // field has the hint's exact name).
            report.reason =
                LowerText(element.tag) == "textarea" ? kReasonNotForTextArea : kReasonOtherField;
        }
    }
    return reports;
}

}  // namespace feedcaster
