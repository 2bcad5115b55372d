#include "model/PageSwitch.h"

namespace feedcaster {

PageSwitch ShowPageRules(Page page) {
    switch (page) {
        case Page::kDirectories:
            return {Page::kDirectories, WindowSizeChange::kKeep};
        case Page::kSubmission:
            return {Page::kSubmission, WindowSizeChange::kMaximise};
        case Page::kFeedInfo:
            break;
    }
    // Page 1, and the start-up state every other value falls back to.
    return {Page::kFeedInfo, WindowSizeChange::kRestore};
}

}  // namespace feedcaster
