#pragma once

#include <ostream>

#include "pages/submission/FormSnapshot.h"

namespace feedcaster {

// How GoogleTest shows a form element in a failure: its texts and flags, not its bytes.
inline void PrintTo(const FormElement& element, std::ostream* out) {
    *out << "{" << element.tag << " type=" << element.type << " name=" << element.name
         << " value=\"" << element.value << "\" id=" << element.id << " frame=" << element.frame
         << " editor=" << element.editor << " filledBy=" << element.filledBy
         << (element.touched ? " touched" : "") << (element.refused ? " refused" : "")
         << (element.trap ? " trap" : "") << "}";
}

inline void PrintTo(const FieldWrite& write, std::ostream* out) {
    *out << "{" << write.element << " \"" << write.value << "\" " << write.rule << "}";
}

}  // namespace feedcaster
