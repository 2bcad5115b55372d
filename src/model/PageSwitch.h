#pragma once

namespace feedcaster {

// The main window's three pages, by number.
enum class Page : int { kFeedInfo = 1, kDirectories = 2, kSubmission = 3 };

// What ShowPage does to the window's size.
enum class WindowSizeChange { kRestore, kKeep, kMaximise };

struct PageSwitch {
    Page visible;
    WindowSizeChange windowSize;
};

// ShowPage's rules: exactly one page visible; page 1 restores the window from maximised, page 2
// leaves its size alone, page 3 maximises it.
PageSwitch ShowPageRules(Page page);

}  // namespace feedcaster
