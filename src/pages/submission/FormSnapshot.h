#pragma once

#include <cstddef>
#include <string>

namespace feedcaster {

// One element of the shown page, as the browser adapter read it: a field of the top-level
// document or of a same-origin frame, or a cross-origin frame itself (which is never entered). The
// texts are exactly what the document reports: the tag name in whatever letter case it uses, the
// type as given (or empty), the name attribute, the current value and the id attribute unchanged.
struct FormElement {
    std::string tag;
    std::string type;
    std::string name;
    std::string value;
    std::string id;
    // The frame the element is in: empty for the top-level document, otherwise the path of frame
    // indexes from the top ("0/1": the second frame of the first frame), each the index among the
    // `iframe` and `frame` elements of its document. A cross-origin frame carries its own path.
    std::string frame = {};
    // "" for a plain field; the rich-text editor a hidden text area stands behind ("tinymce",
    // "ckeditor4", "ckeditor5", "quill", "contenteditable"), whose shown text is then `value`;
    // "cross-origin" for a cross-origin frame.
    std::string editor = {};
    // The rule that found the field when the program's latest write into it stayed ("exact",
    // "caseless", "id", "taught"), empty otherwise.
    std::string filledBy = {};
    // The user typed, pasted or dropped text into the field (the program's own writes never
    // count).
    bool touched = false;
    // The program's latest write into the field did not stay: the page (or the editor) put
    // something else there.
    bool refused = false;
    // The page keeps the field from people: it is aria-hidden (itself or inside an aria-hidden
    // element) and out of the tab order, as spam traps ("honeypots") are made. Not a text
    // field for the auto-fill, which would otherwise hand the feed's details to the trap.
    bool trap = false;

    bool operator==(const FormElement&) const = default;
};

// A value to put into one field: `element` is the field's position in the snapshot the write was
// computed from, `value` the field's whole new value, `rule` how the field was found (recorded
// with the outcome, FormElement::filledBy). The adapter sets it with the element prototype's
// value setter and then raises `input` and `change`, as typing would; a text area behind a
// rich-text editor is written through the editor.
struct FieldWrite {
    size_t element = 0;
    std::string value;
    std::string rule = {};

    bool operator==(const FieldWrite&) const = default;
};

}  // namespace feedcaster
