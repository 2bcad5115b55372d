#pragma once

#include <gtkmm/messagedialog.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "gtk/window/MainWindow.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace feedcaster::testing {

// Starts GTK and gtkmm once per process. Call it after the test home is in place, so that GTK
// reads no settings of the real user.
void InitGtkOnce();

// A main window on `dataDirectory` (its own data, no update worker), shown and sized.
std::unique_ptr<MainWindow> StartMainWindow(const std::filesystem::path& dataDirectory,
                                            const std::string& updateHost,
                                            AddressOpener openAddress = {});

// Runs the main loop until `done` holds or `limit` passes (only a guard against a hung test);
// tells whether `done` holds.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs the main loop for whatever is pending now, plus `settle` of quiet time for frames.
void Pump(std::chrono::milliseconds settle = std::chrono::milliseconds(50));

// The message box on screen, if any, newest first.
Gtk::MessageDialog* OpenMessageDialog();

// The text of a message dialog (its primary text).
std::string MessageText(Gtk::MessageDialog& dialog);

// Draws `widget` as it is on screen into a PNG file, at its screen's scale factor (a window of
// 900 × 620 at scale 2 gives an image of 1800 × 1240 pixels); false when it has no size yet.
bool SaveAsPng(Gtk::Widget& widget, const std::filesystem::path& file);

// The pixels of `widget` as it is drawn on screen, row by row, 8-bit R, G, B, A each; empty when
// it has no size yet.
struct DrawnPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
DrawnPixels DrawWidget(Gtk::Widget& widget);

// Sends a press of `key` (with the modifiers `state`) to the key controllers of `widget`, as the
// keyboard would; whether one of them took it.
bool PressKey(Gtk::Widget& widget, guint key, Gdk::ModifierType state = Gdk::ModifierType{});

// The controls among the children of `layout` (and the fields in their scrolled windows) that a
// screen reader could not name or would announce with the wrong role, each described by its
// type and place; empty when every one is right. A control is named by an accessible label, a
// labelled-by relation or, for buttons and check boxes, their own text; a picture button must be
// a button, and a picture that opens an address (style class "pressable-link") a link.
std::vector<std::string> MisnamedControls(Gtk::Widget& layout);

// Walks a started window from the feed page to the submission page: the first saved feed picked,
// "Next", the directories at the display positions `checked` checked, "Submit".
SubmissionView& WalkToSubmission(MainWindow& window, const std::vector<size_t>& checked);

// Waits until the submission page has loaded `count` documents and the last one's pass has run.
bool WaitForDocuments(SubmissionView& page, int count);

// The fields of the submission page's top-level document (not its frames') as they are now, by
// name (by id for a field without one).
std::map<std::string, std::string> PageFields(SubmissionView& page);

// Clicks a widget's GestureClick the way a mouse would: press and release at (x, y) with the
// primary button.
void EmitClick(Gtk::Widget& widget, double x = 5, double y = 5);

}  // namespace feedcaster::testing
