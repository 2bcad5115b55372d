// fill and check as the command line shows them. They run in feedcaster-browser-tool, which adds
// their definitions; feedcaster-tool lists them and hands them over.
#include "ToolCommand.h"

namespace feedcaster::tool {

// Returns the outlines of fill and check: each has a name, a usage line and help text, but no
// definition. BrowserCommands copies this list and sets define to DefineFill when the name is
// "fill" and to DefineCheck otherwise. Any further entry added here would therefore get
// DefineCheck unless that test is changed.
const std::vector<ToolCommand>& BrowserCommandOutlines() {
    // The list is a function-local static, built on the first call and kept for the whole run. The
    // reference handed back therefore stays valid for every caller, including BrowserCommands,
    // which copies it.
    static const std::vector<ToolCommand> commands = {
        {
            "fill",
            "fill --db DFS --profiles FEEDINFO --feed URL --dir NAME [--page URL] [--hints HINTS] "
            "[--settle MS]",
            "Loads the submission address of the directory NAME from DFS (a dfs.dat), or the page "
            "URL given, in a web view that is never shown, waits up to 30 seconds for the document "
            "to complete and runs the auto-fill passes as the submission page does, with the feed "
            "URL of FEEDINFO (a FeedInfo.dat) as the current feed: one pass, then for MS "
            "milliseconds (default 2000) a late pass each time the page adds fields, which fills "
            "only empty fields nobody typed into. The passes fill nothing unless the page they "
            "read "
            "(after redirects) is on the same site as the directory's submission address. Prints "
            "{\"url\", \"loaded\", \"fields\"}: every input and text area of the page and of its "
            "same-origin frames (depth first), and every cross-origin frame, as {\"tag\", "
            "\"type\", "
            "\"name\", \"value\", \"frame\", \"filledBy\"} after the passes, where \"frame\" is "
            "\"\" for the page itself or the path of frame indexes (\"0/1\"), \"filledBy\" how a "
            "filled field was found (\"exact\", \"caseless\", \"id\", \"taught\") or \"\", and "
            "\"reason\" says why a field a hint names holds none of the feed's details (\"not a "
            "text field\", \"already holds a value\", \"editor refused\", \"cross-origin frame\", "
            "...). A text area behind a rich-text editor shows the editor's text. The web view is "
            "never shown, so a page that waits for an animation frame (which only a shown page "
            "gets) "
            "builds no form here. \"loaded\" is false when the address is one the program refuses "
            "(only without --page), the load failed or it did not complete in time; a page with an "
            "HTTP error status still loads. With --hints, the fields taught in HINTS (a hints.ini) "
            "count before the list's hints of their kind, as in the program, and are reported as "
            "\"taught\". Downloads are never saved; a page that tries one is named on standard "
            "error. Needs a display (xvfb-run works); exit status 1 when none can be opened.",
        },
        {
            "check",
            "check --db DFS [--dir NAME]... [--hints HINTS]",
            "Loads the submission address of each directory NAME of DFS (every directory, in file "
            "order, when none is named) as fill does and prints one line of JSON for each: "
            "{\"dirName\", \"loaded\", \"hints\"}, where \"hints\" has, for every hint the "
            "directory "
            "sets, {\"name\", \"found\"}: whether the page has an input or text area of that name. "
            "A keywordTag with a keywordNum N of 2 or more also lists the numbered names "
            "(\"names\", the first 100) and is found only when all N are present. With --hints, "
            "the hints are those the fill uses: the fields taught in HINTS in place of the list's. "
            "Needs a display (xvfb-run works); exit status 1 when none can be opened.",
        },
    };
    // Several numbers in the help texts repeat constants from BrowserCommands.cpp: the 30-second
    // wait is kWaitLimit and the 2000 milliseconds default is kDefaultSettleMs. The exit status
    // when no display opens is the kExitFileError that Fill and Check return after StartToolkit
    // fails. Change the text together with that code.
    return commands;
}

}  // namespace feedcaster::tool
