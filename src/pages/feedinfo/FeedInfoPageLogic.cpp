#include "pages/feedinfo/FeedInfoPageLogic.h"

#include <algorithm>
#include <utility>

#include "model/DisplayText.h"
#include "model/VendorAddresses.h"
#include "store/FeedProfile.h"

namespace feedcaster {

namespace {

UserMessage Warning(std::string text) {
    return {std::move(text), UserMessage::Icon::kWarning};
}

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

}  // namespace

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

bool FeedInfoPageLogic::IsListed(std::string_view feedUrl) const {
    return std::find(feedList_.begin(), feedList_.end(), feedUrl) != feedList_.end();
}

bool FeedInfoPageLogic::OnFeedSelected(std::string_view entryText) {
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
    // The picked feed's details are not to be overwritten by a fetch started before.
    awaitedFetch_.reset();
    return true;
}

std::optional<std::string> FeedInfoPageLogic::OnFeedUrlLeft(const FeedFields& shown) {
    fields_ = shown;
    if (fields_.feedUrl.empty() || IsListed(fields_.feedUrl)) {
        return std::nullopt;
    }
    awaitedFetch_ = fields_.feedUrl;
    return fields_.feedUrl;
}

void FeedInfoPageLogic::OnFeedFetched(const FeedChannelInfo& channel) {
    fields_.feedTitle = channel.channelTitle;
    fields_.feedDescription = channel.channelDescription;
    fields_.websiteUrl = channel.channelLink;
    if (channel.hasCategory) {
        fields_.feedTags = channel.channelCategory;
    }
}

bool FeedInfoPageLogic::OnFeedFetched(std::string_view fetchedUrl, const FeedChannelInfo& channel) {
    if (awaitedFetch_ != fetchedUrl || fields_.feedUrl != fetchedUrl) {
        return false;
    }
    OnFeedFetched(channel);
    return true;
}

std::optional<std::string> FeedInfoPageLogic::OnValidate(const FeedFields& shown) {
    fields_ = shown;
    if (fields_.feedUrl.empty()) {
        return std::nullopt;
    }
    return ValidationAddress(fields_.feedUrl);
}

UserMessage FeedInfoPageLogic::OnDelete(const FeedFields& shown) {
    fields_ = shown;
    return {"Are you sure you want to delete this feed: " + fields_.feedUrl + " ?",
            UserMessage::Icon::kQuestion};
}

void FeedInfoPageLogic::OnDeleteConfirmed() {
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
}

bool FeedInfoPageLogic::HasUnsavedEdits(const FeedFields& shown) const {
    if (shown == FeedFields{}) {
        return false;
    }
    const auto& profiles = state_.profileStore.profiles;
    const auto profile = std::find_if(profiles.begin(), profiles.end(), [&](const FeedProfile& p) {
        return ShowsStored(shown.feedUrl, p.feedUrl);
    });
    if (profile == profiles.end()) {
        return true;
    }
    return !(ShowsStored(shown.authorName, profile->authorName) &&
             ShowsStored(shown.emailAddress, profile->emailAddress) &&
             ShowsStored(shown.feedTitle, profile->feedTitle) &&
             ShowsStored(shown.websiteUrl, profile->websiteUrl) &&
             ShowsStored(shown.feedDescription, profile->feedDescription) &&
             ShowsStored(shown.feedTags, profile->feedTags));
}

FeedInfoPageLogic::NextOutcome FeedInfoPageLogic::OnNext(const FeedFields& shown) {
    fields_ = shown;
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
    if (fields_.emailAddress.find('@') == std::string::npos) {
        return {Warning("Invalid Email Address!")};
    }

    // The store keeps the URL in its storable form; the list and the current feed use that form,
    // so that they always name a stored profile.
    const FeedProfile& profile = state_.profileStore.StoreProfile(ProfileOf(fields_));
    if (!IsListed(profile.feedUrl)) {
        feedList_.insert(feedList_.begin(), profile.feedUrl);
    }
    if (state_.currentFeedUrl != profile.feedUrl) {
        state_.directoryDb.ClearSubmittedMarks();
        MarkSubmittedDirectories(profile, state_.directoryDb);
        state_.currentFeedUrl = profile.feedUrl;
    }
    return {std::nullopt, true};
}

}  // namespace feedcaster
