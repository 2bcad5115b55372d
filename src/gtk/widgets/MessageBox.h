#pragma once

#include <gtkmm/window.h>

#include <functional>

#include "model/UserMessage.h"

namespace feedcaster {

// The caption of every message box of the program.
inline constexpr const char* kProductTitle = "Orvanta Feedcaster";

// Shows `message` as a modal message box over `parent`: a question with Yes and No, anything else
// with OK. `onAnswer` runs when it is answered, with true for Yes (and for OK).
void ShowMessage(Gtk::Window& parent, const UserMessage& message,
                 std::function<void(bool yes)> onAnswer = {});

}  // namespace feedcaster
