#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/DirectoryRecord.h"
#include "store/FeedProfile.h"
#include "ui/submission/Browser.h"

namespace feedcaster {

// Asked once the snapshot is in, before anything is written: false drops the pass (the page was
// left or moved on meanwhile).
using PassWanted = std::function<bool()>;

// One auto-fill pass on the browser's current document: a snapshot of its fields, FillForm's
// writes for `directory`'s hints and `profile`, and those writes. `done` runs when the writes are
// in (or there was nothing to write, the document could not be read, or the pass was dropped).
void RunAutoFillPass(Browser& browser, const DirectoryRecord& directory, const FeedProfile& profile,
                     const std::vector<std::string>& tagList, std::function<void()> done,
                     PassWanted stillWanted = {});

// "Clear All": every text input and text area of the current document emptied.
void RunClearAllPass(Browser& browser, std::function<void()> done, PassWanted stillWanted = {});

}  // namespace feedcaster
