#pragma once

#include <cstddef>
#include <string>

namespace feedcaster {

// One element of the shown page's top-level document, as the browser adapter read it. Elements
// inside frames belong to other documents and are never part of a snapshot. The texts are exactly
// what the document reports: the tag name in whatever letter case it uses, the type as given (or
// empty), the name attribute, the current value and the id attribute unchanged.
struct FormElement {
    std::string tag;
    std::string type;
    std::string name;
    std::string value;
    std::string id;

    bool operator==(const FormElement&) const = default;
};

// A value to put into one field: `element` is the field's position in the snapshot the write was
// computed from, `value` the field's whole new value. The adapter sets it with the element
// prototype's value setter and then raises `input` and `change`, as typing would.
struct FieldWrite {
    size_t element = 0;
    std::string value;

    bool operator==(const FieldWrite&) const = default;
};

}  // namespace feedcaster
