/*
 * Reads the command line before GTK starts. One option group holds a help flag and a version flag,
 * and a Glib::OptionContext parses them from a copy of argv. The flags it sets decide the outcome.
 * Help and version both print and end through Printed. A parse error or a leftover argument gives
 * status 2, and nothing returned lets the program start.
 */
#include "gtk/window/ProgramOptions.h"

#include <glibmm/optioncontext.h>
#include <glibmm/optionentry.h>
#include <glibmm/optiongroup.h>

#include <ostream>
#include <vector>

#include "net/VersionCheck.h"

namespace feedcaster {

namespace {

Glib::OptionEntry Entry(const char* longName, char shortName, const char* description) {
    Glib::OptionEntry entry;
    entry.set_long_name(longName);
    entry.set_short_name(shortName);
    entry.set_description(description);
    return entry;
}

// Flushing first makes a buffered write failure show in the stream's state before it is tested, so
// a full or closed standard output turns the status into 1 instead of 0.
int Printed(std::ostream& out, std::ostream& err) {
    out.flush();
    if (out) {
        return 0;
    }
    err << "feedcaster: standard output could not be written\n";
    return 1;
}

}  // namespace

std::optional<int> HandleProgramOptions(int argc, char** argv, std::ostream& out,
                                        std::ostream& err) {
    bool help = false;
    bool version = false;
    Glib::OptionGroup group("feedcaster", "");
    group.add_entry(Entry("help", 'h', "Show this help and exit"), help);
    // A '\0' short name leaves --version without a one-letter form.
    group.add_entry(Entry("version", '\0', "Show the version and exit"), version);
    Glib::OptionContext context;
    // Our own --help entry, so that the help goes to `out` and the exit is ours.
    context.set_help_enabled(false);
    context.set_summary(
        "Announces an RSS feed to feed and blog directories: keeps feed profiles and a list\n"
        "of directories, and fills each directory's submission form in an embedded browser.\n"
        "The data folder is the executable's folder when it is writable, otherwise\n"
        "$XDG_DATA_HOME/orvanta-feedcaster.");
    context.set_main_group(group);
    // The option context works on a copy: the caller's arguments stay as they were.
    std::vector<char*> arguments(argv, argv + argc);
    int count = argc;
    char** pointer = arguments.data();
    try {
        context.parse(count, pointer);
    } catch (const Glib::OptionError& error) {
        err << "feedcaster: " << error.what() << " (see 'feedcaster --help')\n";
        return 2;
    }
    if (help) {
        // The help text comes from the context itself, so the summary and both entries'
        // descriptions appear in it.
        out << context.get_help();
        return Printed(out, err);
    }
    if (version) {
        out << "feedcaster " << kAppVersion << "\n";
        return Printed(out, err);
    }
    // parse removes the options it knows from the copy and lowers count, so anything left after
    // the program name at index 0 is a stray argument. For example, 'feedcaster foo' leaves count
    // 2 with pointer[1] naming foo.
    if (count > 1) {
        err << "feedcaster: takes no argument, not '" << pointer[1]
            << "' (see 'feedcaster --help')\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace feedcaster
