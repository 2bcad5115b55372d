#pragma once

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include <array>
#include <memory>

#include "gtk/pages/PageHost.h"
#include "gtk/widgets/PixelLayout.h"
#include "net/WorkerGroup.h"
#include "pages/feedinfo/FeedInfoPageLogic.h"

namespace feedcaster {

// The feed information page: the feed's seven fields, the saved feeds' list, "Validate",
// "Delete" and "Next". What it does is FeedInfoPageLogic's; this only shows and carries.
class FeedInfoView : public PixelLayout {
public:
    explicit FeedInfoView(PageHost& host);
    ~FeedInfoView() override;

    FeedInfoPageLogic& logic() { return logic_; }

    // The controls, for tests that drive the page as a user would.
    Gtk::ComboBoxText& feedUrl() { return feedUrl_; }
    Gtk::Entry& feedUrlEntry();
    Gtk::Entry& authorName() { return authorName_; }
    Gtk::Entry& emailAddress() { return emailAddress_; }
    Gtk::Entry& feedTitle() { return feedTitle_; }
    Gtk::Entry& websiteUrl() { return websiteUrl_; }
    Gtk::Entry& feedTags() { return feedTags_; }
    Gtk::TextView& feedDescription() { return feedDescription_; }
    Gtk::Button& validateButton() { return validate_; }
    Gtk::Button& deleteButton() { return delete_; }
    Gtk::Button& nextButton() { return next_; }
    const std::array<Gtk::Label, 5>& tips() const { return tips_; }
    Gtk::Spinner& fetchSpinner() { return fetchSpinner_; }
    Gtk::Label& fetchStatus() { return fetchStatus_; }

    // What the controls show, in the stored values' form.
    FeedFields ShownFields();
    // The feed URL field lost the focus.
    void OnFeedUrlLeft();

private:
    void Arrange();
    void ShowFields();
    void ShowFetchStatus();
    void ShowFeedList();
    void OnFeedUrlTyped();
    void OnFetched(const std::string& url, const FeedFetchResult& result);
    void OnFeedSelected();
    void OnNext();
    void OnDelete();
    void OnValidate();

    PageHost& host_;
    FeedInfoPageLogic logic_;
    // Set while the page writes its own controls, whose change signals are then not the user's.
    bool showing_ = false;

    Gtk::Frame infoBox_{"Feed Information"};
    Gtk::Frame tipsBox_{"Tips"};
    Gtk::Label feedUrlLabel_{"Feed URL"};
    Gtk::Label authorNameLabel_{"Author Name"};
    Gtk::Label emailAddressLabel_{"Email Address"};
    Gtk::Label feedTitleLabel_{"Feed Title"};
    Gtk::Label websiteUrlLabel_{"Website URL"};
    Gtk::Label feedTagsLabel_{"Feed Tags  (separate with commas)"};
    Gtk::Label feedDescriptionLabel_{"Feed Description"};
    Gtk::ComboBoxText feedUrl_{true};
    Gtk::Entry authorName_;
    Gtk::Entry emailAddress_;
    Gtk::Entry feedTitle_;
    Gtk::Entry websiteUrl_;
    Gtk::Entry feedTags_;
    Gtk::ScrolledWindow feedDescriptionScroll_;
    Gtk::TextView feedDescription_;
    Gtk::Button validate_{"Validate"};
    Gtk::Button delete_{"Delete"};
    Gtk::Button next_{"Next"};
    std::array<Gtk::Label, 5> tips_;
    Gtk::Spinner fetchSpinner_;
    Gtk::Label fetchStatus_;
    // The channel fetches. Declared last, so gone first: stopped, joined and their late results
    // dropped before the page's widgets go.
    WorkerGroup fetches_;
};

}  // namespace feedcaster
