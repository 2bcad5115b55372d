#include "ui/submission/AutoFillPass.h"

#include "ui/submission/FormFiller.h"

namespace feedcaster {
namespace {

// Takes a snapshot (of the named fields only, when `names` is given), works out the writes and
// writes them.
void WriteWhatTheSnapshotAsks(
    Browser& browser, const std::vector<std::string>* names,
    std::function<std::vector<FieldWrite>(const std::vector<FormElement>&)> decide,
    std::function<void()> done, PassWanted stillWanted) {
    auto write = [&browser, decide = std::move(decide), done = std::move(done),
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
    };
    if (names) {
        browser.TakeSnapshotOf(*names, std::move(write));
    } else {
        browser.TakeSnapshot(std::move(write));
    }
}

}  // namespace

void RunAutoFillPass(Browser& browser, const DirectoryRecord& directory, const FeedProfile& profile,
                     const std::vector<std::string>& tagList, std::function<void()> done,
                     PassWanted stillWanted) {
    // Only the fields the hints name are read: on a large page the rest would cost the most and
    // never be written. The pass works on copies: the record and the profile may change before
    // the snapshot comes.
    const std::vector<std::string> names = HintedNames(directory, tagList);
    WriteWhatTheSnapshotAsks(
        browser, &names,
        [directory, profile, tagList](const std::vector<FormElement>& elements) {
            return FillForm(elements, directory, profile, tagList);
        },
        std::move(done), std::move(stillWanted));
}

void RunClearAllPass(Browser& browser, std::function<void()> done, PassWanted stillWanted) {
    WriteWhatTheSnapshotAsks(browser, nullptr, &ClearFields, std::move(done),
                             std::move(stillWanted));
}

}  // namespace feedcaster
