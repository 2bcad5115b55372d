#pragma once

#include <iosfwd>
#include <optional>

namespace feedcaster {

// The command line of feedcaster, read with Glib::OptionContext before GTK starts, so that
// --help and --version work without a display. Nothing when the program should go on and start;
// otherwise its exit status: 0 after --help or --version (1 when standard output could not be
// written), 2 after an unknown option or an argument, which the program takes none of.
std::optional<int> HandleProgramOptions(int argc, char** argv, std::ostream& out,
                                        std::ostream& err);

}  // namespace feedcaster
