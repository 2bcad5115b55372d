#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/submission/FormSnapshot.h"

namespace feedcaster {

// The text inputs and text areas of the browser's top-level document in document order, then those
// of its same-origin frames (and the frames inside them), depth first, taken at one moment;
// cross-origin frames are listed as elements of their own and never entered. Writes name elements
// by their index in `elements`; they reach the elements only while `token` still names this
// snapshot and the element's frame still shows the document that was read, so a write can never
// land in a page (or a frame's page) that has been replaced since.
struct DocumentSnapshot {
    std::string token;
    std::vector<FormElement> elements;
    // The address of the document the elements belong to (its document.URL).
    std::string address;
};

// What the submission run needs of an embedded web browser. Every operation returns at once;
// answers come back through the callbacks, on the thread that owns the browser. A failed call
// gives nothing and the caller skips its work.
class Browser {
public:
    virtual ~Browser() = default;

    virtual void Navigate(const std::string& url) = 0;
    virtual void Stop() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // `complete`: bypass the cache (the user held Shift).
    virtual void Reload(bool complete) = 0;
    // Shows nothing from now until the next document commits (or the next history step), so a
    // directory's page never appears over the one before. The document and the history are left
    // as they are: Back shows the page the user saw.
    virtual void Blank() = 0;

    // Runs `handler` each time a document has finished loading.
    virtual void SetDocumentCompleteHandler(std::function<void()> handler) = 0;
    // Runs `handler` each time a load fails (no answer, a refused connection, a response the
    // browser does not show, a load stopped or replaced by the next one). Such a load brings no
    // document complete of its own; the error page the browser may show in its place does.
    virtual void SetLoadFailedHandler(std::function<void()> handler) = 0;
    // Runs `handler` with the page's address each time it changes (a new load, a redirect, a
    // move within the page).
    virtual void SetAddressChangedHandler(std::function<void(const std::string&)> handler) = 0;
    // The browser saves no download: each one a page starts is cancelled before anything is
    // written. Runs `handler` each time that happens.
    virtual void SetDownloadRefusedHandler(std::function<void()> handler) = 0;
    // Runs `handler` as a load goes on, with its estimated progress from 0 to 1, and with nothing
    // once no load is under way.
    virtual void SetLoadProgressHandler(std::function<void(std::optional<double>)> handler) = 0;
    // Runs `handler` when the document being watched (WatchForNewFields) has added fields: once
    // per burst of additions, not once per field.
    virtual void SetFieldsAddedHandler(std::function<void()> handler) = 0;
    // Watches the current document and its same-origin frames for `duration` for fields the page
    // adds (inputs, text areas, frames, editable regions). A new document ends the watch.
    virtual void WatchForNewFields(std::chrono::milliseconds duration) = 0;

    virtual void TakeSnapshot(std::function<void(std::optional<DocumentSnapshot>)> done) = 0;
    // The same, holding only the inputs and text areas whose name is one of `names`.
    virtual void TakeSnapshotOf(const std::vector<std::string>& names,
                                std::function<void(std::optional<DocumentSnapshot>)> done) = 0;
    // Replaces the values of the snapshot's elements as `writes` say; true when they were
    // written. Pages see each write as typing: through the value setter, then "input" and
    // "change" events; a text area behind a rich-text editor is written through the editor. Each
    // field's outcome (the rule, or a refusal when the value did not stay) shows in the next
    // snapshot (FormElement::filledBy, refused).
    virtual void WriteValues(const DocumentSnapshot& snapshot,
                             const std::vector<FieldWrite>& writes,
                             std::function<void(bool written)> done) = 0;

    // The element with the keyboard focus (its tag, type, name and value), if any.
    virtual void ReadActiveElement(std::function<void(std::optional<FormElement>)> done) = 0;
    // Replaces the whole value of the focused element when it is an input or a text area.
    virtual void WriteActiveElement(const std::string& value,
                                    std::function<void(bool written)> done) = 0;
};

}  // namespace feedcaster
