#pragma once

#include <gtkmm/window.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "model/PageSwitch.h"
#include "pages/directories/DirectoryListSource.h"
#include "pages/submission/TaughtHintsKeeper.h"

namespace feedcaster {

// What a page reaches through the main window: the shared state, the window that owns its
// message boxes, the page switch and the user's browser.
class PageHost {
public:
    virtual AppState& state() = 0;
    virtual Gtk::Window& window() = 0;
    virtual void ShowPage(Page page) = 0;
    virtual void OpenAddress(const std::string& address) = 0;
    // The directories checked on the directory page, in the order it shows them.
    virtual std::vector<int32_t> CheckedRecords() = 0;
    // The feed profiles changed (a profile stored or deleted, a "Submitted" tick): they are saved
    // at once.
    virtual void ProfilesChanged() = 0;
    // Where the embedded browser keeps its cookies and site data.
    virtual std::filesystem::path BrowserStorage() = 0;
    // The fields the user taught for the directories, saved as they change.
    virtual TaughtHintsKeeper& taughtHints() = 0;
    // Where the directory list comes from and how to get one when there is none.
    virtual DirectoryListSource& listSource() = 0;

protected:
    ~PageHost() = default;
};

}  // namespace feedcaster
