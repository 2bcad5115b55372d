// The window at text scaling 1×, 1.25× and 1.5× (GTK's gtk-xft-dpi, which the desktop's text
// scaling and large-text settings set) and in its smallest size: the pages are laid out for the
// font they are drawn with, every text fits its frame, and every button can be scrolled into view.
// Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "gtk/support/WindowDriver.h"
#include "gtk/window/MainWindow.h"
#include "pages/layout/DirectoryPageLayout.h"
#include "pages/layout/PageLayouts.h"
#include "pages/layout/SubmissionPageLayout.h"
#include "store/Scrambler.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::Pump;
using testing::PumpUntil;

constexpr const char* kFeedUrl = "http://a-feed-with-a-rather-long-address.example.org/feeds/all";
constexpr const char* kLongName =
    "The Long-Named Directory of Independent Makers, Podcasters and Weekly Bloggers";

struct TextScale {
    const char* name;
    double factor;
    DialogBaseUnits units;  // what DejaVu Sans Condensed 8 pt measures at that scaling
};
constexpr TextScale kTextScales[] = {
    {"1x", 1.0, {6, 13}}, {"1.25x", 1.25, {8, 16}}, {"1.5x", 1.5, {9, 19}}};

// Sets the text scaling as the desktop does, through GTK's resolution setting.
void SetTextScale(double factor) {
    Gtk::Settings::get_default()->property_gtk_xft_dpi() = static_cast<int>(factor * 96 * 1024);
    Pump(std::chrono::milliseconds(200));
}

struct Size {
    int width = 0;
    int height = 0;
};

Size Natural(Gtk::Widget& widget, int forWidth = -1) {
    int minimum = 0, natural = 0, ignored = 0;
    Size size;
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    size.width = natural;
    widget.measure(Gtk::Orientation::VERTICAL, forWidth, minimum, natural, ignored, ignored);
    size.height = minimum;
    return size;
}

std::string Describe(const PixelRect& rect) {
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
           std::to_string(rect.width) + ", " + std::to_string(rect.height) + ")";
}

// A control and whether its whole text must fit across its frame (entries and lists hold the
// user's text, which may be longer, and some labels end in an ellipsis).
struct Control {
    std::string name;
    Gtk::Widget* widget;
    bool textFitsAcross = true;
};

// Each control takes no more than the frame its page's layout gives it: its whole text across
// (GTK's natural width, measured with Pango in the control's font, padding and indicator
// included), its smallest height down; so it is given exactly that frame, no larger.
void ExpectEachFitsItsFrame(PixelLayout& page, const std::vector<Control>& controls) {
    for (const Control& control : controls) {
        const PixelRect frame = page.RectOf(*control.widget);
        const Size needed = Natural(*control.widget, frame.width);
        if (control.textFitsAcross) {
            EXPECT_LE(needed.width, frame.width) << control.name << " " << Describe(frame);
        }
        EXPECT_LE(needed.height, frame.height) << control.name << " " << Describe(frame);
        const Gtk::Allocation given = control.widget->get_allocation();
        EXPECT_EQ(given.get_width(), frame.width) << control.name;
        EXPECT_EQ(given.get_height(), frame.height) << control.name;
    }
}

// The width of `text` set in `widget`'s font, in pixels.
int TextWidth(Gtk::Widget& widget, const Glib::ustring& text) {
    int width = 0, height = 0;
    widget.create_pango_layout(text)->get_pixel_size(width, height);
    return width;
}

// All the labels inside `widget` that show `text`.
void FindLabels(Gtk::Widget& widget, const Glib::ustring& text, std::vector<Gtk::Label*>& found) {
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child); label && label->get_text() == text) {
            found.push_back(label);
        }
        FindLabels(*child, text, found);
    }
}

std::string DatabaseText(const std::string& formUrl) {
    std::string text = "<directory>\r\n";
    for (const char* name : {kLongName, "Quillpost Blog Registry", "Brindlewick Feed Almanac"}) {
        text += std::string("<item><dirname>") + name + "</dirname><submiturl>" + formUrl +
                "</submiturl><description>A directory of feeds, sorted by topic and refreshed "
                "every night, with a description long enough to be cut short</description>"
                "<pr>10</pr><adddate>20261001</adddate></item>\r\n";
    }
    return text + "</directory>\r\n";
}

class ScalingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        testing::WriteFile(data_ / "form.html",
                           "<html><body><form><input name=\"url\"></form></body></html>");
        testing::WriteFile(data_ / "dfs.dat",
                           ScrambleBuffer(DatabaseText("file://" + (data_ / "form.html").string()),
                                          kDatabaseSeed));
        testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=20261101\n");
        testing::WriteFile(data_ / "FeedInfo.dat", std::string(kFeedUrl) +
                                                       "\x03"
                                                       "Ann\x03"
                                                       "ann@example.org\x03"
                                                       "Title\x03"
                                                       "http://site.example/\x03"
                                                       "About\x03"
                                                       "tags\x03"
                                                       "Quillpost Blog Registry\x04\n");
        window_ = testing::StartMainWindow(data_.path(), "127.0.0.1:9");
    }

    void TearDown() override {
        SetTextScale(1.0);
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
    }

    // The directory page for the saved feed, which "Quillpost Blog Registry" has received.
    DirectoryView& ShowDirectories() {
        FeedInfoView& feed = window_->feedInfoPage();
        feed.feedUrlEntry().set_text(kFeedUrl);
        feed.emailAddress().set_text("ann@example.org");
        g_signal_emit_by_name(feed.nextButton().gobj(), "clicked");
        EXPECT_EQ(window_->visiblePage(), Page::kDirectories);
        Pump();
        return window_->directoryPage();
    }

    // The submission page on the directories of the list, the long-named one first.
    SubmissionView& ShowSubmission() {
        DirectoryView& directories = ShowDirectories();
        for (size_t row = 0; row < directories.model().RowCount(); ++row) {
            if (!directories.model().RowAt(row).checked) {
                directories.OnCheckClicked(row, false);
            }
        }
        window_->ShowPage(Page::kSubmission);
        SubmissionView& page = window_->submissionPage();
        EXPECT_TRUE(PumpUntil([&] { return page.completedDocuments() > 0; }));
        Pump();
        return page;
    }

    testing::TempDir data_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ScalingTest, ThePagesFollowTheTextScalingAsItChanges) {
    for (const TextScale& scale : kTextScales) {
        SCOPED_TRACE(scale.name);
        SetTextScale(scale.factor);
        FeedInfoView& page = window_->feedInfoPage();
        EXPECT_EQ(page.BaseUnits(), scale.units);
        // Laid out again for the new font, without anything else happening.
        const FeedInfoPageLayout layout = LayoutFeedInfoPage(scale.units);
        EXPECT_EQ(page.RectOf(page.nextButton()), layout.next);
        EXPECT_EQ(page.RectOf(page.tips()[4]), layout.tips[4]);
        EXPECT_EQ(page.get_width(), layout.page.width);
        EXPECT_GE(page.get_height(), layout.page.height);
        // The window places the page's scrolled window for the page's new width.
        EXPECT_EQ(window_->pageScroller(Page::kFeedInfo).get_width(),
                  std::min(window_->get_width(), layout.page.width));
    }
}

TEST_F(ScalingTest, EveryTextOnTheFeedPageFitsItsFrame) {
    for (const TextScale& scale : kTextScales) {
        SCOPED_TRACE(scale.name);
        SetTextScale(scale.factor);
        FeedInfoView& page = window_->feedInfoPage();
        ASSERT_EQ(page.BaseUnits(), scale.units);
        std::vector<Control> controls = {
            {"feed URL", &page.feedUrl(), false},   {"author", &page.authorName(), false},
            {"email", &page.emailAddress(), false}, {"title", &page.feedTitle(), false},
            {"website", &page.websiteUrl(), false}, {"tags", &page.feedTags(), false},
            {"validate", &page.validateButton()},   {"delete", &page.deleteButton()},
            {"next", &page.nextButton()},           {"fetch status", &page.fetchStatus(), false},
        };
        for (size_t i = 0; i < page.tips().size(); ++i) {
            controls.push_back(
                {"tip " + std::to_string(i), const_cast<Gtk::Label*>(&page.tips()[i])});
        }
        ExpectEachFitsItsFrame(page, controls);
        // The tips' texts, measured in their font, end inside the tips' box, left of "Next".
        const FeedInfoPageLayout layout = LayoutFeedInfoPage(scale.units);
        for (size_t i = 0; i < page.tips().size(); ++i) {
            auto& tip = const_cast<Gtk::Label&>(page.tips()[i]);
            const int end = layout.tips[i].x + TextWidth(tip, tip.get_text());
            EXPECT_LT(end, layout.tipsBox.x + layout.tipsBox.width) << "tip " << i;
            EXPECT_LT(end, layout.next.x) << "tip " << i;
        }
    }
}

TEST_F(ScalingTest, EveryTextOnTheDirectoryPageFitsItsFrame) {
    DirectoryView& page = ShowDirectories();
    for (const TextScale& scale : kTextScales) {
        SCOPED_TRACE(scale.name);
        SetTextScale(scale.factor);
        ASSERT_EQ(page.BaseUnits(), scale.units);
        std::vector<Control> controls = {
            {"select all", &page.selectAll()},        {"unselect all", &page.unselectAll()},
            {"select by rank", &page.selectByRank()}, {"threshold", &page.threshold()},
            {"previous", &page.previousButton()},     {"submit", &page.submitButton()},
        };
        for (size_t i = 0; i < page.counts().size(); ++i) {
            controls.push_back(
                {"count " + std::to_string(i), const_cast<Gtk::Label*>(&page.counts()[i])});
        }
        ExpectEachFitsItsFrame(page, controls);
        // The quick selection's text fits also spelt right.
        const Glib::ustring shown = page.selectAll().get_label();
        page.selectAll().set_label("Select All (Excluding Submitted)");
        EXPECT_LE(Natural(page.selectAll()).width, page.RectOf(page.selectAll()).width);
        page.selectAll().set_label(shown);

        // Each column's title fits its header, and "Submitted" fits its cells.
        const std::vector<Gtk::Widget*> headers = page.ColumnHeaders();
        ASSERT_EQ(headers.size(), 5u);
        for (Gtk::Widget* header : headers) {
            Gtk::Widget* title = header->get_first_child();
            ASSERT_NE(title, nullptr);
            EXPECT_LE(Natural(*title).width, header->get_width()) << header->get_width();
        }
        std::vector<Gtk::Label*> marks;
        FindLabels(page.list(), "Submitted", marks);
        ASSERT_FALSE(marks.empty());
        for (Gtk::Label* mark : marks) {
            EXPECT_LE(TextWidth(*mark, "Submitted"), mark->get_width());
        }
    }
}

TEST_F(ScalingTest, EveryTextOnTheSubmissionPageFitsItsFrame) {
    SubmissionView& page = ShowSubmission();
    ASSERT_EQ(page.directories().get_active_text(), kLongName);
    for (const TextScale& scale : kTextScales) {
        SCOPED_TRACE(scale.name);
        SetTextScale(scale.factor);
        ASSERT_EQ(page.BaseUnits(), scale.units);
        // The directory's long name is cut short inside its box, clear of "PR:".
        ExpectEachFitsItsFrame(
            page, {{"directories", &page.directories(), false},
                   {"rank label", const_cast<Gtk::Label*>(&page.rankLabel())},
                   {"submitted", &page.submitted()},
                   {"next directory", &page.nextDirectory()},
                   {"description", const_cast<Gtk::Label*>(&page.description()), false},
                   {"back", &page.backButton()},
                   {"return", &page.returnButton()}});
        EXPECT_LE(page.directories().get_allocation().get_x() +
                      page.directories().get_allocation().get_width(),
                  page.RectOf(page.rankLabel()).x);
    }
}

TEST_F(ScalingTest, WideningAColumnNeverPushesSubmittedOutOfTheList) {
    DirectoryView& page = ShowDirectories();
    Gtk::ColumnView& list = page.list();
    const auto columns = list.get_columns();
    ASSERT_EQ(columns->get_n_items(), 5u);
    // Dragging the edge of "Name" far to the right sets its width, as GTK does while dragging.
    auto name = std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(1));
    auto description = std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(2));
    auto submitted = std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(4));
    EXPECT_FALSE(description->get_resizable());
    const int descriptionBefore = description->get_fixed_width();
    name->set_fixed_width(name->get_fixed_width() + 60);
    Pump();
    EXPECT_EQ(description->get_fixed_width(), descriptionBefore - 60);
    name->set_fixed_width(2000);
    Pump();
    const int listWidth = page.RectOf(*list.get_parent()).width;
    int total = kDirectoryListFrameWidth;
    for (guint i = 0; i < columns->get_n_items(); ++i) {
        total += std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(i))
                     ->get_fixed_width();
    }
    EXPECT_EQ(total, listWidth);
    EXPECT_EQ(description->get_fixed_width(), kMinimumDescriptionColumnWidth);
    EXPECT_EQ(submitted->get_fixed_width(), kDirectoryColumnWidths[4]);
    // The "Submitted" header lies wholly inside the list's scrolled window.
    Gtk::Widget* submittedHeader = page.ColumnHeaders()[4];
    graphene_rect_t bounds;
    ASSERT_TRUE(
        gtk_widget_compute_bounds(submittedHeader->gobj(), list.get_parent()->gobj(), &bounds));
    EXPECT_LE(bounds.origin.x + bounds.size.width, list.get_parent()->get_width());
    EXPECT_GE(bounds.origin.x, 0);
}

// Whether `widget` lies wholly inside `view`'s visible area.
bool InView(Gtk::Widget& widget, Gtk::Widget& view) {
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(widget.gobj(), view.gobj(), &bounds)) {
        return false;
    }
    return bounds.origin.x >= 0 && bounds.origin.y >= 0 &&
           bounds.origin.x + bounds.size.width <= view.get_width() &&
           bounds.origin.y + bounds.size.height <= view.get_height();
}

// Scrolls `scroller` as far as its scroll bars go towards `widget`'s top left corner.
void ScrollTo(Gtk::ScrolledWindow& scroller, Gtk::Widget& widget) {
    graphene_rect_t bounds;
    Gtk::Widget* content = scroller.get_child();
    if (!content || !gtk_widget_compute_bounds(widget.gobj(), content->gobj(), &bounds)) {
        return;
    }
    const auto scroll = [](const Glib::RefPtr<Gtk::Adjustment>& bar, double to) {
        bar->set_value(std::min(to, bar->get_upper() - bar->get_page_size()));
    };
    // The bounds are in the viewport's coordinates, which start at the scrolled-to point.
    scroll(scroller.get_hadjustment(), scroller.get_hadjustment()->get_value() + bounds.origin.x);
    scroll(scroller.get_vadjustment(), scroller.get_vadjustment()->get_value() + bounds.origin.y);
}

TEST_F(ScalingTest, InTheSmallestWindowEveryButtonCanBeScrolledIntoView) {
    for (const TextScale& scale : {kTextScales[0], kTextScales[2]}) {
        SCOPED_TRACE(scale.name);
        SetTextScale(scale.factor);
        window_->ShowPage(Page::kFeedInfo);
        window_->set_default_size(kMinimumWindowWidth, kMinimumWindowHeight);
        ASSERT_TRUE(PumpUntil([&] {
            return window_->get_width() == kMinimumWindowWidth &&
                   window_->get_height() == kMinimumWindowHeight;
        }));
        Pump();
        // A button that takes the focus is scrolled into view when it gets it; one that does
        // not (a picture button) when the user scrolls to it.
        const auto expectReachable = [&](Page page, std::vector<Gtk::Widget*> buttons) {
            Gtk::ScrolledWindow& scroller = window_->pageScroller(page);
            for (Gtk::Widget* button : buttons) {
                if (button->get_focusable()) {
                    button->grab_focus();
                } else {
                    ScrollTo(scroller, *button);
                }
                ASSERT_TRUE(PumpUntil([&] { return InView(*button, scroller); }))
                    << button->get_name() << " on page " << static_cast<int>(page);
                // And the window shows the scrolled window.
                EXPECT_TRUE(InView(scroller, *window_));
            }
        };
        FeedInfoView& feed = window_->feedInfoPage();
        expectReachable(Page::kFeedInfo,
                        {&feed.validateButton(), &feed.deleteButton(), &feed.nextButton()});
        DirectoryView& directories = ShowDirectories();
        expectReachable(
            Page::kDirectories,
            {&directories.selectAll(), &directories.previousButton(), &directories.submitButton()});
        SubmissionView& submission = ShowSubmission();
        expectReachable(Page::kSubmission, {&submission.nextDirectory(), &submission.reloadButton(),
                                            &submission.returnButton()});
        window_->ShowPage(Page::kFeedInfo);
    }
}

TEST_F(ScalingTest, AtTheReferenceTheDirectoryPageNeedsMoreThanTheSmallestWindowAndScrolls) {
    DirectoryView& page = ShowDirectories();
    window_->set_default_size(kMinimumWindowWidth, kMinimumWindowHeight);
    ASSERT_TRUE(PumpUntil([&] { return window_->get_height() == kMinimumWindowHeight; }));
    Pump();
    // The page keeps the height its controls need; its scrolled window is what the window has.
    Gtk::ScrolledWindow& scroller = window_->pageScroller(Page::kDirectories);
    EXPECT_EQ(page.get_height(), DirectoryPageMinimumSize().height);
    EXPECT_EQ(scroller.get_height(), kMinimumWindowHeight - kHeaderHeight - 5);
    EXPECT_GE(scroller.get_vadjustment()->get_upper(),
              page.RectOf(page.submitButton()).y + page.RectOf(page.submitButton()).height);
}

}  // namespace
}  // namespace feedcaster
