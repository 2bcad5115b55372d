#include "model/KeyFileText.h"

#include <algorithm>

#include "store/TagScan.h"

namespace feedcaster {
namespace {

// "[name]" with a name the key file parser accepts, and nothing but blanks after it.
bool IsGroupLine(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return false;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos || close == 1) {
        return false;
    }
    const std::string_view name = line.substr(1, close - 1);
    const bool nameOk = std::none_of(name.begin(), name.end(), [](char c) {
        return c == '[' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
    });
    return nameOk && line.find_first_not_of(" \t", close + 1) == std::string_view::npos;
}

// "key=value" with a key the key file parser accepts.
bool IsKeyLine(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = TrimTrailingWhiteSpace(line.substr(0, equals));
    return !key.empty() && key.find_first_of("[]") == std::string_view::npos;
}

}  // namespace

KeyFileText ReadableKeyFileText(std::string_view bytes) {
    // Editors that save as UTF-8 may put a byte order mark before the first group.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    KeyFileText result;
    std::string& text = result.text;
    text.reserve(bytes.size());
    bool inGroup = false;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string line(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        std::erase(line, '\r');
        const size_t first = line.find_first_not_of(" \t");
        const std::string_view body =
            first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
        bool readable = body.empty() || body.front() == '#';
        if (!readable && IsGroupLine(body)) {
            readable = inGroup = true;
        } else if (!readable && body.front() == '[') {
            // The keys under a group line that cannot be read belong to that group, not to the
            // one before it.
            inGroup = false;
        } else if (!readable) {
            readable = inGroup && IsKeyLine(body);
        }
        if (!readable) {
            text.push_back('#');
            ++result.commentedLines;
        }
        text.append(line).push_back('\n');
    }
    return result;
}

}  // namespace feedcaster
