/*
 * Builds the feed information page on a fixed pixel layout, carries what the user does to
 * FeedInfoPageLogic, and copies the logic's results back into the controls. Signals from the URL
 * combo box, the one-line entries and the description buffer go to the logic's handlers.
 * ShowFields, ShowFeedList and ShowFetchStatus then write the logic's fields, saved-feed list and
 * fetch status into the widgets. The showing_ flag is raised around every write the page makes
 * itself, so the change signals those writes fire are not taken as typing. Leaving the URL field
 * may start a background fetch in fetches_, whose result comes back through OnFetched.
 */
#include "gtk/pages/FeedInfoView.h"

#include <gtkmm/eventcontrollerfocus.h>

#include "gtk/widgets/AccessibleNames.h"
#include "gtk/widgets/MessageBox.h"
#include "model/DisplayText.h"
#include "net/FeedInfoFetcher.h"
#include "pages/layout/PageLayouts.h"

namespace feedcaster {
namespace {

// One line per label in tips_, placed in the order of layout.tips; the loop in the constructor
// indexes this array by tips_.size(), so both must stay at five.
constexpr const char* kTips[5] = {
    "To submit your RSS feed to feed sites and blog directories, follow these steps:",
    "1. Input feed details in the input fields above, then press the \"Next\" button.",
    "2. Select directories from directory list, then press the \"Submit\" button to begin "
    "submission.",
    "3. During the submission, you can use context menu to paste feed details into input-fields "
    "on web page.",
    " When finishing a directory submission,  do not forget to check the \"Submitted\" box, then "
    "press \"Next Directory\".",
};

}  // namespace

FeedInfoView::FeedInfoView(PageHost& host) : host_(host), logic_(host.state()) {
    add_css_class("feedcaster-page");
    const FeedInfoPageLayout layout = LayoutFeedInfoPage();
    SetMinimumSize(layout.page.width, 0);
    // The boxes first, so that they lie under the fields.
    Add(infoBox_, layout.infoBox);
    Add(tipsBox_, layout.tipsBox);
    // Each label is paired with its rectangle in the layout and left-aligned before it is placed.
    const std::pair<Gtk::Label*, PixelRect> labels[] = {
        {&feedUrlLabel_, layout.feedUrlLabel},
        {&authorNameLabel_, layout.authorNameLabel},
        {&emailAddressLabel_, layout.emailAddressLabel},
        {&feedTitleLabel_, layout.feedTitleLabel},
        {&websiteUrlLabel_, layout.websiteUrlLabel},
        {&feedTagsLabel_, layout.feedTagsLabel},
        {&feedDescriptionLabel_, layout.feedDescriptionLabel},
    };
    for (const auto& [label, rect] : labels) {
        label->set_xalign(0);
        Add(*label, rect);
    }
    // The fields and buttons in their tab order.
    Add(feedUrl_, layout.feedUrl);
    Add(authorName_, layout.authorName);
    Add(emailAddress_, layout.emailAddress);
    Add(feedTitle_, layout.feedTitle);
    Add(websiteUrl_, layout.websiteUrl);
    Add(feedTags_, layout.feedTags);
    // Tab is refused by the text view so it moves the focus on, as in the one-line fields, instead
    // of inserting a tab character.
    feedDescription_.set_wrap_mode(Gtk::WrapMode::NONE);
    feedDescription_.set_accepts_tab(false);
    // Only the scrolled window is placed in the layout; the text view lives inside it.
    feedDescriptionScroll_.set_child(feedDescription_);
    feedDescriptionScroll_.set_has_frame(true);
    Add(feedDescriptionScroll_, layout.feedDescription);
    Add(validate_, layout.validate);
    Add(delete_, layout.remove);
    Add(next_, layout.next);
    // Each field is named by the label beside it, for screen readers.
    const std::pair<Gtk::Label*, Gtk::Widget*> named[] = {
        {&feedUrlLabel_, &feedUrl_},
        {&authorNameLabel_, &authorName_},
        {&emailAddressLabel_, &emailAddress_},
        {&feedTitleLabel_, &feedTitle_},
        {&websiteUrlLabel_, &websiteUrl_},
        {&feedTagsLabel_, &feedTags_},
        {&feedDescriptionLabel_, &feedDescription_},
    };
    for (const auto& [label, field] : named) {
        label->set_mnemonic_widget(*field);
    }
    // The mnemonic above names the combo box; the entry inside it, which takes the focus and the
    // typing, is named separately.
    LabelledBy(*feedUrl_.get_entry(), feedUrlLabel_);
    // Runs five times, i from 0 to 4, filling and placing one tip label from kTips each time.
    for (size_t i = 0; i < tips_.size(); ++i) {
        tips_[i].set_text(kTips[i]);
        tips_[i].set_xalign(0);
        Add(tips_[i], layout.tips[i]);
    }
    Add(fetchSpinner_, layout.fetchSpinner);
    fetchStatus_.set_xalign(0);
    fetchStatus_.set_ellipsize(Pango::EllipsizeMode::END);
    fetchStatus_.set_selectable(false);
    Add(fetchStatus_, layout.fetchStatus);

    // Called after every child is added, so the tab order it sets covers all of them in the order
    // they were added.
    TabInChildOrder();
    // These first writes happen before any signal is connected below, so they reach no handler.
    ShowFeedList();
    ShowFetchStatus();
    // Both signals fire for a pick as well as for typing; OnFeedSelected and OnFeedUrlTyped each
    // use the active row number to keep only their own case.
    feedUrl_.signal_changed().connect([this] { OnFeedSelected(); });
    feedUrl_.get_entry()->signal_changed().connect([this] { OnFeedUrlTyped(); });
    // Typing is reported to the page; the page's own writes (showing_) are not typing.
    const std::pair<Gtk::Entry*, DetailField> edits[] = {
        {&emailAddress_, DetailField::kEmail}, {&authorName_, DetailField::kAuthor},
        {&feedTitle_, DetailField::kTitle},    {&websiteUrl_, DetailField::kWebsite},
        {&feedTags_, DetailField::kTags},
    };
    for (const auto& [entry, field] : edits) {
        // The entry and field are copied into each lambda, so every handler reports its own field.
        entry->signal_changed().connect([this, entry = entry, field = field] {
            if (!showing_) {
                logic_.OnFieldEdited(field, entry->get_text().raw());
            }
        });
    }
    // Enter in a one-line field presses "Next", as in a dialog.
    for (Gtk::Entry* entry : {feedUrl_.get_entry(), &emailAddress_, &authorName_, &feedTitle_,
                              &websiteUrl_, &feedTags_}) {
        entry->signal_activate().connect([this] { OnNext(); });
    }
    // The description is reported whole, as the buffer's full text, on every change.
    feedDescription_.get_buffer()->signal_changed().connect([this] {
        if (!showing_) {
            logic_.OnFieldEdited(DetailField::kDescription,
                                 feedDescription_.get_buffer()->get_text().raw());
        }
    });
    // Leaving the URL field is the moment the logic may decide to fetch the feed's details.
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this] { OnFeedUrlLeft(); });
    feedUrl_.add_controller(focus);
    validate_.signal_clicked().connect([this] { OnValidate(); });
    delete_.signal_clicked().connect([this] { OnDelete(); });
    next_.signal_clicked().connect([this] { OnNext(); });
}

FeedInfoView::~FeedInfoView() = default;

Gtk::Entry& FeedInfoView::feedUrlEntry() {
    return *feedUrl_.get_entry();
}

// Read from the widgets on each call, so the logic is always handed exactly what the user sees.
FeedFields FeedInfoView::ShownFields() {
    FeedFields shown;
    shown.feedUrl = feedUrl_.get_entry()->get_text();
    shown.emailAddress = emailAddress_.get_text();
    shown.authorName = authorName_.get_text();
    shown.feedTitle = feedTitle_.get_text();
    shown.websiteUrl = websiteUrl_.get_text();
    shown.feedDescription = feedDescription_.get_buffer()->get_text();
    shown.feedTags = feedTags_.get_text();
    return shown;
}

void FeedInfoView::ShowFields() {
    const FeedFields& fields = logic_.fields();
    // Raised for the whole write-back, so the set_text calls below are not reported as edits.
    showing_ = true;
    // Only what differs is written, so that the field being typed in keeps its cursor.
    const auto show = [](Gtk::Entry& entry, const std::string& value) {
        // Compared in display form. If the user has typed "abc" and the logic holds "abc", nothing
        // is written and the cursor stays put.
        const Glib::ustring text = DisplayText(value);
        if (entry.get_text() != text) {
            entry.set_text(text);
        }
    };
    show(*feedUrl_.get_entry(), fields.feedUrl);
    show(emailAddress_, fields.emailAddress);
    show(authorName_, fields.authorName);
    show(feedTitle_, fields.feedTitle);
    show(websiteUrl_, fields.websiteUrl);
    const Glib::ustring description = DisplayText(fields.feedDescription);
    if (feedDescription_.get_buffer()->get_text() != description) {
        feedDescription_.get_buffer()->set_text(description);
    }
    show(feedTags_, fields.feedTags);
    showing_ = false;
    // A field update may follow a finished fetch, so the status line is refreshed with it.
    ShowFetchStatus();
}

void FeedInfoView::ShowFetchStatus() {
    const FetchStatus& status = logic_.fetchStatus();
    // The spinner spins and is shown only while a fetch runs. The text is also the tooltip because
    // the label ellipsizes long text.
    fetchSpinner_.set_spinning(status.running);
    fetchSpinner_.set_visible(status.running);
    fetchStatus_.set_text(status.text);
    fetchStatus_.set_tooltip_text(status.text);
    // A screen reader tells the status with the field it is about, and with the spinner.
    Glib::Value<Glib::ustring> description;
    description.init(Glib::Value<Glib::ustring>::value_type());
    description.set(status.text);
    feedUrl_.get_entry()->update_property(Gtk::Accessible::Property::DESCRIPTION, description);
    fetchSpinner_.update_property(Gtk::Accessible::Property::DESCRIPTION, description);
}

void FeedInfoView::ShowFeedList() {
    showing_ = true;
    // The typed text is saved because rebuilding the list can replace what the entry shows; it is
    // written back once the rows are in.
    const Glib::ustring typed = feedUrl_.get_entry()->get_text();
    feedUrl_.remove_all();
    for (const std::string& url : logic_.feedList()) {
        feedUrl_.append(DisplayText(url));
    }
    feedUrl_.get_entry()->set_text(typed);
    showing_ = false;
}

void FeedInfoView::OnFeedSelected() {
    // Typing also changes the combo box; only a picked entry counts.
    if (showing_ || feedUrl_.get_active_row_number() < 0) {
        return;
    }
    const int picked = feedUrl_.get_active_row_number();
    // A row past the end of the logic's list is ignored.
    if (picked >= static_cast<int>(logic_.feedList().size())) {
        return;
    }
    // Only when the logic takes the pick are the fields refreshed; the URL field is then
    // overwritten with the picked entry under showing_.
    if (logic_.OnFeedSelected(logic_.feedList()[static_cast<size_t>(picked)])) {
        // The stored URL stays what was last saved; the field shows the picked entry.
        ShowFields();
        showing_ = true;
        feedUrl_.get_entry()->set_text(DisplayText(logic_.feedList()[static_cast<size_t>(picked)]));
        showing_ = false;
    }
}

void FeedInfoView::OnFeedUrlTyped() {
    // A picked entry is OnFeedSelected's; the page's own writes are not typing.
    if (showing_ || feedUrl_.get_active_row_number() >= 0) {
        return;
    }
    logic_.OnFeedUrlTyped(feedUrl_.get_entry()->get_text().raw());
    ShowFields();
}

void FeedInfoView::OnFeedUrlLeft() {
    // The logic returns the URL to fetch, or nothing when no fetch is needed.
    const auto toFetch = logic_.OnFeedUrlLeft(ShownFields());
    if (!toFetch) {
        return;
    }
    // Shown before starting so the spinner and status reflect the fetch the logic has just begun.
    ShowFetchStatus();
    const bool started = FeedInfoFetcher::Start(
        fetches_, Glib::MainContext::get_default(), *toFetch,
        [this, url = *toFetch](const FeedFetchResult& result) { OnFetched(url, result); });
    // A fetch that cannot start is reported as a failed result, so the logic ends its status the
    // same way as for any other failure.
    if (!started) {
        FeedFetchResult failed;
        failed.feedUrl = *toFetch;
        failed.error = "could not be started";
        OnFetched(*toFetch, failed);
    }
}

void FeedInfoView::OnFetched(const std::string& url, const FeedFetchResult& result) {
    // A result for a feed the page has since left is dropped.
    if (logic_.OnFeedFetched(url, result)) {
        ShowFields();
    }
}

void FeedInfoView::OnValidate() {
    // Only an address the logic returns is opened in the user's browser.
    if (const auto address = logic_.OnValidate(ShownFields())) {
        host_.OpenAddress(*address);
    }
}

void FeedInfoView::OnDelete() {
    // The logic builds the confirmation from the shown fields; the deletion itself waits for the
    // answer.
    ShowMessage(host_.window(), logic_.OnDelete(ShownFields()), [this](bool yes) {
        if (!yes) {
            return;
        }
        // Deleting is saved at once, then the saved-feed list and the fields are redrawn from the
        // logic.
        logic_.OnDeleteConfirmed();
        host_.ProfilesChanged();
        ShowFeedList();
        ShowFields();
    });
}

void FeedInfoView::OnNext() {
    const auto outcome = logic_.OnNext(ShownFields());
    // A warning stops the step; the page stays as it is.
    if (outcome.warning) {
        ShowMessage(host_.window(), *outcome.warning);
        return;
    }
    if (outcome.showDirectoryPage) {
        // The stored profile is saved and the list rebuilt before the directory page is shown.
        host_.ProfilesChanged();
        ShowFeedList();
        host_.ShowPage(Page::kDirectories);
    }
}

}  // namespace feedcaster
