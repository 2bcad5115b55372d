/*
 * Decides what the feed information page shows: the seven typed fields, the list of stored feed
 * URLs and the status of a background fetch. Each handler that receives the controls' texts first
 * copies them in with TakeShown, then works on that stored copy. A source kept for each channel
 * field (none, profile, fetch, user) decides which fields a newly typed URL or a fetch answer may
 * overwrite; neither ever touches a field the user typed. awaitedFetch_ ties a fetch answer to the
 * URL that started it, so typing or picking another feed drops the answer. OnNext stores a profile
 * and OnDeleteConfirmed removes one.
 */
#include "pages/feedinfo/FeedInfoPageLogic.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/DisplayText.h"
#include "model/VendorAddresses.h"
#include "store/FeedProfile.h"

namespace feedcaster {

namespace {

UserMessage Warning(std::string text) {
    return {std::move(text), UserMessage::Icon::kWarning};
}

// Copies all seven fields as typed; OnNext then uses the profile StoreProfile returns, whose URL
// is in the stored form.
FeedProfile ProfileOf(const FeedFields& fields) {
    FeedProfile profile;
    profile.feedUrl = fields.feedUrl;
    profile.authorName = fields.authorName;
    profile.emailAddress = fields.emailAddress;
    profile.feedTitle = fields.feedTitle;
    profile.websiteUrl = fields.websiteUrl;
    profile.feedDescription = fields.feedDescription;
    profile.feedTags = fields.feedTags;
    return profile;
}

// Whether a control showing `shown` shows the stored text `stored`: the text as the store would
// keep it, or the stored text as the window shows it (decoded when it is not UTF-8).
bool ShowsStored(const std::string& shown, const std::string& stored) {
    return SanitizeProfileText(shown) == stored || shown == DisplayText(stored);
}

// FeedFormat::kUnknown gives "", which FetchOutcomeText turns into "Read: feed".
std::string FormatTitle(FeedFormat format) {
    switch (format) {
        case FeedFormat::kRss09x:
            return "RSS 0.9x";
        case FeedFormat::kRss10:
            return "RSS 1.0";
        case FeedFormat::kRss20:
            return "RSS 2.0";
        case FeedFormat::kAtom:
            return "Atom";
        case FeedFormat::kJson:
            return "JSON";
        case FeedFormat::kUnknown:
            break;
    }
    return "";
}

// The channel fields the loops visit; sources_ is indexed by these values cast to size_t, so they
// must stay within its four slots.
constexpr ChannelField kChannelFields[] = {ChannelField::kTitle, ChannelField::kWebsite,
                                           ChannelField::kDescription, ChannelField::kTags};

}  // namespace

std::string FetchRunningText() {
    return "Reading the feed\u2026";
}

// An Atom channel discovered on a page that had 3 feed links gives "Read: Atom feed found on
// <page> (1 of 3)"; with a single link the count is left off. Without a channel, the error text,
// or "not read" when it is empty.
std::string FetchOutcomeText(const FeedFetchResult& result) {
    if (!result.channel) {
        return result.error.empty() ? "not read" : result.error;
    }
    const std::string format = FormatTitle(result.channel->format);
    std::string text = format.empty() ? "Read: feed" : "Read: " + format + " feed";
    if (!result.discoveredFrom.empty()) {
        text += " found on " + result.discoveredFrom;
        if (result.feedLinksOnPage > 1) {
            text += " (1 of " + std::to_string(result.feedLinksOnPage) + ")";
        }
    }
    return text;
}

// Stored profiles A, B, C give the list C, B, A, the order OnNext keeps by inserting at the top.
FeedInfoPageLogic::FeedInfoPageLogic(AppState& state) : state_(state) {
    const auto& profiles = state_.profileStore.profiles;
    feedList_.reserve(profiles.size());
    // Each profile's URL goes to the top, so the last-stored ends up first.
    for (auto profile = profiles.rbegin(); profile != profiles.rend(); ++profile) {
        feedList_.push_back(profile->feedUrl);
    }
}

const FeedFields& FeedInfoPageLogic::fields() const {
    return fields_;
}

const std::vector<std::string>& FeedInfoPageLogic::feedList() const {
    return feedList_;
}

FieldSource FeedInfoPageLogic::SourceOf(ChannelField field) const {
    return sources_[static_cast<size_t>(field)];
}

const FetchStatus& FeedInfoPageLogic::fetchStatus() const {
    return fetchStatus_;
}

// Returns a reference so that callers can write the field; kTags, and any value not listed, lands
// on feedTags.
std::string& FeedInfoPageLogic::ValueOf(ChannelField field) {
    switch (field) {
        case ChannelField::kTitle:
            return fields_.feedTitle;
        case ChannelField::kWebsite:
            return fields_.websiteUrl;
        case ChannelField::kDescription:
            return fields_.feedDescription;
        case ChannelField::kTags:
            break;
    }
    return fields_.feedTags;
}

FieldSource& FeedInfoPageLogic::SourceRef(ChannelField field) {
    return sources_[static_cast<size_t>(field)];
}

void FeedInfoPageLogic::TakeShown(const FeedFields& shown) {
    // Overwrites all seven fields, the feed URL too, but leaves sources_ as it was.
    fields_ = shown;
    // A field shown empty has no source; one the view did not report keeps the one it had.
    for (const ChannelField field : kChannelFields) {
        if (ValueOf(field).empty()) {
            SourceRef(field) = FieldSource::kNone;
        }
    }
}

// With title "T" and empty tags, MarkSources(kProfile) gives title kProfile and tags kNone.
void FeedInfoPageLogic::MarkSources(FieldSource source) {
    for (const ChannelField field : kChannelFields) {
        SourceRef(field) = ValueOf(field).empty() ? FieldSource::kNone : source;
    }
}

// E-mail and author have no source; only the four channel fields are tracked.
void FeedInfoPageLogic::OnFieldEdited(DetailField field, std::string_view text) {
    const auto channelField = [&](ChannelField channel) {
        ValueOf(channel) = text;
        SourceRef(channel) = text.empty() ? FieldSource::kNone : FieldSource::kUser;
    };
    switch (field) {
        case DetailField::kEmail:
            fields_.emailAddress = text;
            return;
        case DetailField::kAuthor:
            fields_.authorName = text;
            return;
        case DetailField::kTitle:
            return channelField(ChannelField::kTitle);
        case DetailField::kWebsite:
            return channelField(ChannelField::kWebsite);
        case DetailField::kDescription:
            return channelField(ChannelField::kDescription);
        case DetailField::kTags:
            return channelField(ChannelField::kTags);
    }
}

void FeedInfoPageLogic::OnFeedUrlTyped(std::string_view feedUrl) {
    fields_.feedUrl = feedUrl;
    // Without this reset, an answer for the previous URL could still pass the check in
    // OnFeedFetched.
    awaitedFetch_.reset();
    fetchStatus_ = {};
    const FeedProfile* profile = state_.profileStore.FindByUrl(feedUrl);
    // User-typed fields survive the URL change; everything else belonged to the old feed.
    for (const ChannelField field : kChannelFields) {
        if (SourceOf(field) == FieldSource::kUser) {
            continue;
        }
        ValueOf(field).clear();
        SourceRef(field) = FieldSource::kNone;
    }
    if (profile == nullptr) {
        return;
    }
    const std::pair<ChannelField, const std::string*> stored[] = {
        {ChannelField::kTitle, &profile->feedTitle},
        {ChannelField::kWebsite, &profile->websiteUrl},
        {ChannelField::kDescription, &profile->feedDescription},
        {ChannelField::kTags, &profile->feedTags},
    };
    for (const auto& [field, value] : stored) {
        // Only fields still empty are filled, so a user-typed value wins over the stored one, and
        // an empty stored value leaves kNone.
        if (SourceOf(field) == FieldSource::kNone && !value->empty()) {
            ValueOf(field) = *value;
            SourceRef(field) = FieldSource::kProfile;
        }
    }
}

bool FeedInfoPageLogic::IsListed(std::string_view feedUrl) const {
    return std::find(feedList_.begin(), feedList_.end(), feedUrl) != feedList_.end();
}

bool FeedInfoPageLogic::OnFeedSelected(std::string_view entryText) {
    // On false nothing changes; on success fields_.feedUrl is left as it was.
    const FeedProfile* profile = state_.profileStore.FindByUrl(entryText);
    if (profile == nullptr) {
        return false;
    }
    fields_.authorName = profile->authorName;
    fields_.emailAddress = profile->emailAddress;
    fields_.feedTitle = profile->feedTitle;
    fields_.websiteUrl = profile->websiteUrl;
    fields_.feedDescription = profile->feedDescription;
    fields_.feedTags = profile->feedTags;
    MarkSources(FieldSource::kProfile);
    // The picked feed's details are not to be overwritten by a fetch started before.
    awaitedFetch_.reset();
    fetchStatus_ = {};
    return true;
}

std::optional<std::string> FeedInfoPageLogic::OnFeedUrlLeft(const FeedFields& shown) {
    TakeShown(shown);
    // A listed URL already has a profile, so it is not fetched.
    if (fields_.feedUrl.empty() || IsListed(fields_.feedUrl)) {
        return std::nullopt;
    }
    awaitedFetch_ = fields_.feedUrl;
    fetchStatus_ = {true, FetchRunningText()};
    return fields_.feedUrl;
}

void FeedInfoPageLogic::ApplyChannel(const FeedChannelInfo& channel) {
    // Tags get a null pointer when the channel has no category, so they stay as they are; the
    // other three are written even when empty, which clears the field and its source.
    const std::pair<ChannelField, const std::string*> read[] = {
        {ChannelField::kTitle, &channel.channelTitle},
        {ChannelField::kWebsite, &channel.channelLink},
        {ChannelField::kDescription, &channel.channelDescription},
        {ChannelField::kTags, channel.hasCategory ? &channel.channelCategory : nullptr},
    };
    for (const auto& [field, value] : read) {
        if (value == nullptr || SourceOf(field) == FieldSource::kUser) {
            continue;
        }
        ValueOf(field) = *value;
        SourceRef(field) = value->empty() ? FieldSource::kNone : FieldSource::kFetch;
    }
}

bool FeedInfoPageLogic::OnFeedFetched(std::string_view fetchedUrl, const FeedFetchResult& result) {
    // Example: the user leaves "a" (fetch of "a" starts), then types "b"; OnFeedUrlTyped reset
    // awaitedFetch_, so the answer for "a" is dropped.
    if (awaitedFetch_ != fetchedUrl || fields_.feedUrl != fetchedUrl) {
        return false;
    }
    awaitedFetch_.reset();
    // The status is updated on failure too; only the fields stay untouched.
    fetchStatus_ = {false, FetchOutcomeText(result)};
    if (result.channel) {
        ApplyChannel(*result.channel);
        // A web page named the feed that was read: the field takes the feed's own address.
        if (!result.discoveredFrom.empty() && !result.feedUrl.empty()) {
            fields_.feedUrl = result.feedUrl;
        }
    }
    return true;
}

std::optional<std::string> FeedInfoPageLogic::OnValidate(const FeedFields& shown) {
    TakeShown(shown);
    if (fields_.feedUrl.empty()) {
        return std::nullopt;
    }
    return ValidationAddress(fields_.feedUrl);
}

UserMessage FeedInfoPageLogic::OnDelete(const FeedFields& shown) {
    TakeShown(shown);
    return {"Are you sure you want to delete this feed: " + fields_.feedUrl + " ?",
            UserMessage::Icon::kQuestion};
}

void FeedInfoPageLogic::OnDeleteConfirmed() {
    // Only a listed URL removes anything, and then just the first profile whose URL equals it
    // exactly; the page is blanked either way.
    const auto entry = std::find(feedList_.begin(), feedList_.end(), fields_.feedUrl);
    if (entry != feedList_.end()) {
        feedList_.erase(entry);
        auto& profiles = state_.profileStore.profiles;
        const auto profile = std::find_if(profiles.begin(), profiles.end(), [&](const auto& p) {
            return p.feedUrl == fields_.feedUrl;
        });
        if (profile != profiles.end()) {
            profiles.erase(profile);
        }
    }
    fields_ = {};
    sources_ = {};
    awaitedFetch_.reset();
    fetchStatus_ = {};
}

bool FeedInfoPageLogic::HasUnsavedEdits(const FeedFields& shown) const {
    // A blank page counts as saved.
    if (shown == FeedFields{}) {
        return false;
    }
    const auto& profiles = state_.profileStore.profiles;
    // The profile is found by the feed URL alone, in the first profile whose stored URL the shown
    // text matches; none found means unsaved.
    const auto profile = std::find_if(profiles.begin(), profiles.end(), [&](const FeedProfile& p) {
        return ShowsStored(shown.feedUrl, p.feedUrl);
    });
    if (profile == profiles.end()) {
        return true;
    }
    // All six details must match the found profile.
    return !(ShowsStored(shown.authorName, profile->authorName) &&
             ShowsStored(shown.emailAddress, profile->emailAddress) &&
             ShowsStored(shown.feedTitle, profile->feedTitle) &&
             ShowsStored(shown.websiteUrl, profile->websiteUrl) &&
             ShowsStored(shown.feedDescription, profile->feedDescription) &&
             ShowsStored(shown.feedTags, profile->feedTags));
}

FeedInfoPageLogic::NextOutcome FeedInfoPageLogic::OnNext(const FeedFields& shown) {
    TakeShown(shown);
    // Both blanks are gathered so that one warning names them all, e.g. "...blank:\n-Feed
    // URL\n-Email Address".
    std::string missing;
    if (fields_.feedUrl.empty()) {
        missing += "\n-Feed URL";
    }
    if (fields_.emailAddress.empty()) {
        missing += "\n-Email Address";
    }
    if (!missing.empty()) {
        return {Warning("The following fields cannot be left blank:" + missing)};
    }
    // The only e-mail check is that a '@' appears somewhere.
    if (fields_.emailAddress.find('@') == std::string::npos) {
        return {Warning("Invalid Email Address!")};
    }

    // The store keeps the URL in its storable form; the list and the current feed use that form,
    // so that they always name a stored profile.
    const FeedProfile& profile = state_.profileStore.StoreProfile(ProfileOf(fields_));
    if (!IsListed(profile.feedUrl)) {
        feedList_.insert(feedList_.begin(), profile.feedUrl);
    }
    // Submitted marks are rebuilt only when the current feed changes; saving the same feed again
    // keeps them.
    if (state_.currentFeedUrl != profile.feedUrl) {
        state_.directoryDb.ClearSubmittedMarks();
        MarkSubmittedDirectories(profile, state_.directoryDb);
        state_.currentFeedUrl = profile.feedUrl;
    }
    // The details are now the saved feed's: another URL typed later does not take them along.
    MarkSources(FieldSource::kProfile);
    return {std::nullopt, true};
}

}  // namespace feedcaster
