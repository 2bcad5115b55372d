#include "pages/submission/AutoFillPass.h"

#include "pages/submission/FormFiller.h"
#include "pages/submission/SiteCheck.h"

namespace feedcaster {
namespace {

// Takes a snapshot (of the named fields only, when `names` is given), works out the writes and
// writes them.
void WriteWhatTheSnapshotAsks(
    Browser& browser, const std::vector<std::string>* names,
    std::function<std::vector<FieldWrite>(const DocumentSnapshot&)> decide,
    std::function<void()> done, PassWanted stillWanted) {
    auto write = [&browser, decide = std::move(decide), done = std::move(done),
                  stillWanted = std::move(stillWanted)](std::optional<DocumentSnapshot> snapshot) {
        if (!snapshot || (stillWanted && !stillWanted())) {
            done();
            return;
        }
        const std::vector<FieldWrite> writes = decide(*snapshot);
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
                     const std::vector<std::string>& tagList, PassOrigin origin,
                     std::function<void()> done, PassWanted stillWanted,
                     const FillOptions& options) {
    // Only the fields the hints name are read: on a large page the rest would cost the most and
    // never be written. The pass works on copies: the record and the profile may change before
    // the snapshot comes.
    const std::vector<std::string> names = HintedNames(directory, tagList);
    WriteWhatTheSnapshotAsks(
        browser, &names,
        [directory, profile, tagList, origin, options](const DocumentSnapshot& snapshot) {
            // The site is judged on the address of the document that was read, which is the one
            // the writes can reach: not on the view's address, which may already name the next.
            if (origin == PassOrigin::kAutomatic &&
                !SiteCheck(directory.submitUrl).Covers(snapshot.address)) {
                return std::vector<FieldWrite>{};
            }
            return FillForm(snapshot.elements, directory, profile, tagList, options);
        },
        std::move(done), std::move(stillWanted));
}

void RunClearAllPass(Browser& browser, std::function<void()> done, PassWanted stillWanted) {
    WriteWhatTheSnapshotAsks(
        browser, nullptr,
        [](const DocumentSnapshot& snapshot) { return ClearFields(snapshot.elements); },
        std::move(done), std::move(stillWanted));
}

}  // namespace feedcaster
