#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppState.h"
#include "model/UserMessage.h"
#include "net/FeedChannelInfo.h"

namespace feedcaster {

// The seven texts of the feed information page, as typed: nothing trimmed or checked.
struct FeedFields {
    std::string feedUrl;
    std::string emailAddress;
    std::string authorName;
    std::string feedTitle;
    std::string websiteUrl;
    std::string feedDescription;
    std::string feedTags;

    bool operator==(const FeedFields&) const = default;
};

// Everything the feed information page decides. The view hands it what the controls show
// (SaveFields happens inside each handler that needs it) and shows `fields()` and `feedList()`
// afterwards.
class FeedInfoPageLogic {
public:
    // The feed list holds the stored profiles' feed URLs, the last-stored first.
    explicit FeedInfoPageLogic(AppState& state);

    // The page's stored values; all empty at first.
    const FeedFields& fields() const;
    // The feed list's entries, top first.
    const std::vector<std::string>& feedList() const;
    // Whether `feedUrl` equals an entry of the feed list (whole, case-sensitive).
    bool IsListed(std::string_view feedUrl) const;

    // The user picked the entry `entryText`: the six details of the first profile with that URL
    // are copied into the stored values (the stored feedUrl stays). False when no profile has it.
    bool OnFeedSelected(std::string_view entryText);

    // The feed URL field lost the focus, the controls showing `shown`: the URL to fetch in the
    // background when it is neither empty nor listed.
    std::optional<std::string> OnFeedUrlLeft(const FeedFields& shown);

    // A fetch delivered: title, description and website URL replaced, tags only when the channel
    // has a category.
    void OnFeedFetched(const FeedChannelInfo& channel);
    // A fetch of `fetchedUrl` delivered: applied as above only when `fetchedUrl` is still the
    // page's feed URL and was the latest one fetched, and no saved feed was picked since, so that a
    // late answer never overwrites the details of another feed. True when applied.
    bool OnFeedFetched(std::string_view fetchedUrl, const FeedChannelInfo& channel);

    // "Validate": the address to open in the user's browser, nothing for an empty feed URL.
    std::optional<std::string> OnValidate(const FeedFields& shown);

    // "Delete", first half: the question to ask ("Are you sure you want to delete this feed: %s
    // ?").
    UserMessage OnDelete(const FeedFields& shown);
    // "Delete" answered Yes: the listed profile removed (list entry and store), the page blank.
    // The current feed and the submitted marks stay.
    void OnDeleteConfirmed();

    // Whether the controls, showing `shown`, hold edits that are in no profile: something typed
    // that no stored profile has, or a stored feed's details changed. A blank page, or a page that
    // shows a stored profile as it is, holds none.
    bool HasUnsavedEdits(const FeedFields& shown) const;

    // What "Next" asks the window to do.
    struct NextOutcome {
        // A warning to show; then nothing was stored and the page stays.
        std::optional<UserMessage> warning;
        // True when the profile was stored and the directory page is to be shown.
        bool showDirectoryPage = false;
    };
    // "Next": the required-field and e-mail checks, then the profile stored (appended or its
    // details updated), and on a change of feed the submitted marks reset and set from the
    // profile's submitted directories.
    NextOutcome OnNext(const FeedFields& shown);

private:
    AppState& state_;
    FeedFields fields_;
    std::vector<std::string> feedList_;
    // The URL of the latest fetch started, until a saved feed is picked.
    std::optional<std::string> awaitedFetch_;
};

}  // namespace feedcaster
