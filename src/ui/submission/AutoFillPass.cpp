#include "ui/submission/AutoFillPass.h"

#include "ui/submission/FormFiller.h"

namespace feedcaster {
namespace {

// Takes a snapshot, works out the writes and writes them.
void WriteWhatTheSnapshotAsks(
    Browser& browser,
    std::function<std::vector<FieldWrite>(const std::vector<FormElement>&)> decide,
    std::function<void()> done, PassWanted stillWanted) {
    browser.TakeSnapshot(
        [&browser, decide = std::move(decide), done = std::move(done),
         stillWanted = std::move(stillWanted)](std::optional<DocumentSnapshot> snapshot) {
            if (!snapshot || (stillWanted && !stillWanted())) {
                done();
                return;
            }
            const std::vector<FieldWrite> writes = decide(snapshot->elements);
            if (writes.empty()) {
                done();
                return;
            }
            browser.WriteValues(*snapshot, writes, [done](bool) { done(); });
        });
}

}  // namespace

void RunAutoFillPass(Browser& browser, const DirectoryRecord& directory, const FeedProfile& profile,
                     const std::vector<std::string>& tagList, std::function<void()> done,
                     PassWanted stillWanted) {
    // The pass works on copies: the record and the profile may change before the snapshot comes.
    WriteWhatTheSnapshotAsks(
        browser,
        [directory, profile, tagList](const std::vector<FormElement>& elements) {
            return FillForm(elements, directory, profile, tagList);
        },
        std::move(done), std::move(stillWanted));
}

void RunClearAllPass(Browser& browser, std::function<void()> done, PassWanted stillWanted) {
    WriteWhatTheSnapshotAsks(browser, &ClearFields, std::move(done), std::move(stillWanted));
}

}  // namespace feedcaster
