#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppState.h"
#include "model/UserMessage.h"
#include "net/FeedFetch.h"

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

// The details of the feed itself, which a saved profile or a fetch may fill and the user may type.
enum class ChannelField { kTitle, kWebsite, kDescription, kTags };
// The fields the user may type into, besides the feed URL.
enum class DetailField { kEmail, kAuthor, kTitle, kWebsite, kDescription, kTags };

// Where a channel field's value came from.
enum class FieldSource {
    kNone,     // empty
    kProfile,  // a saved profile (picked, or just saved with "Next")
    kFetch,    // the fetch of the feed URL the page shows
    kUser,     // typed by the user for the feed URL the page shows
};

// What the page says about the fetch of its feed, beside the URL field.
struct FetchStatus {
    bool running = false;
    // "" when there is nothing to say.
    std::string text;

    bool operator==(const FetchStatus&) const = default;
};

// The status texts, each for its outcome.
std::string FetchRunningText();
// "Read: Atom feed", "Read: RSS 2.0 feed found on http://example.org/ (1 of 3)", or the reason
// the fetch failed ("HTTP 404", "not a feed", ...).
std::string FetchOutcomeText(const FeedFetchResult& result);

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

    // Where the value of `field` came from.
    FieldSource SourceOf(ChannelField field) const;
    // What the page says about the fetch of its feed.
    const FetchStatus& fetchStatus() const;

    // The user typed `text` into `field` (the view reports typing only, never its own writes).
    // A channel field typed empty may be filled again by a fetch; typed non-empty, it is the
    // user's for this feed URL.
    void OnFieldEdited(DetailField field, std::string_view text);
    // The user typed `feedUrl` into the feed URL field (not picked from the list). The channel
    // fields that came from a profile or a fetch belong to another feed and are cleared; when
    // `feedUrl` is a saved feed's URL they are filled from its profile instead. What the user
    // typed, and the author and e-mail, stay. Any fetch under way no longer counts.
    void OnFeedUrlTyped(std::string_view feedUrl);

    // The feed URL field lost the focus, the controls showing `shown`: the URL to fetch in the
    // background when it is neither empty nor listed; the status then says the feed is read.
    std::optional<std::string> OnFeedUrlLeft(const FeedFields& shown);

    // A fetch of `fetchedUrl` delivered `result`. Dropped (false) unless `fetchedUrl` is still
    // the page's feed URL and was the latest one fetched, with no saved feed picked and no URL
    // typed since, so that a late answer never touches the details of another feed. Otherwise the
    // status tells the outcome, and on success the channel fills title, description and website
    // URL, tags only when the channel has a category, each unless the user typed it; when a web
    // page named the feed, the feed URL becomes the feed's address. A failure changes no field.
    bool OnFeedFetched(std::string_view fetchedUrl, const FeedFetchResult& result);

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
    // The shown texts become the stored values.
    void TakeShown(const FeedFields& shown);
    std::string& ValueOf(ChannelField field);
    FieldSource& SourceRef(ChannelField field);
    void MarkSources(FieldSource source);
    void ApplyChannel(const FeedChannelInfo& channel);

    AppState& state_;
    FeedFields fields_;
    // Indexed by ChannelField.
    std::array<FieldSource, 4> sources_{};
    FetchStatus fetchStatus_;
    std::vector<std::string> feedList_;
    // The URL of the latest fetch started, until a saved feed is picked.
    std::optional<std::string> awaitedFetch_;
};

}  // namespace feedcaster
