#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pages/submission/Browser.h"
#include "pages/submission/FormFiller.h"
#include "store/DirectoryRecord.h"
#include "store/FeedProfile.h"

namespace feedcaster {

// Asked once the snapshot is in, before anything is written: false drops the pass (the page was
// left or moved on meanwhile).
using PassWanted = std::function<bool()>;

// Who started a pass. The automatic pass, run when a document completes, fills a page only while
// it is on the directory's own site (SiteCheck with its submitUrl), so that a redirect or a
// page's script cannot lead it to hand the user's details to another site. "Auto Fill" chosen
// from the paste menu is the user's own choice and fills the page shown wherever it is.
enum class PassOrigin { kAutomatic, kUser };

// How long after a document completes the fields it adds are still filled (Browser::
// WatchForNewFields): a late pass runs after each burst of added fields.
inline constexpr std::chrono::milliseconds kLateFieldWatch{10000};

// One auto-fill pass on the browser's current document (its same-origin frames included): a
// snapshot of its fields, FillForm's writes for `directory`'s hints and `profile` with `options`
// (the taught kinds; a late pass with options.lateFields, which writes only empty fields the user
// has not touched), and those writes. `done` runs when the writes are in (or there was nothing to
// write, the document could not be read, was on another site for an automatic pass, or the pass
// was dropped).
void RunAutoFillPass(Browser& browser, const DirectoryRecord& directory, const FeedProfile& profile,
                     const std::vector<std::string>& tagList, PassOrigin origin,
                     std::function<void()> done, PassWanted stillWanted = {},
                     const FillOptions& options = {});

// "Clear All": every text input and text area of the current document emptied.
void RunClearAllPass(Browser& browser, std::function<void()> done, PassWanted stillWanted = {});

}  // namespace feedcaster
