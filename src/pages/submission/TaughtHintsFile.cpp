#include "pages/submission/TaughtHintsFile.h"

#include <glib.h>
#include <glibmm/keyfile.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "model/KeyFileText.h"
#include "store/FileIo.h"

namespace feedcaster {
namespace {

// Printable ASCII that group names keep as it is, besides letters, digits and "-._~".
constexpr const char* kKeptInGroupNames = " !\"#$&'()*+,/:;<=>?@\\^`{|}";

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

std::string GroupName(const std::string& dirName) {
    const GText escaped(g_uri_escape_string(dirName.c_str(), kKeptInGroupNames, TRUE));
    return escaped ? std::string(escaped.get()) : std::string();
}

// The directory's name from its group name; nothing when an escape is not %XX or stands for a
// zero byte.
std::optional<std::string> DirNameOf(const std::string& groupName) {
    const GText name(g_uri_unescape_string(groupName.c_str(), nullptr));
    if (!name || *name == '\0') {
        return std::nullopt;
    }
    return std::string(name.get());
}

std::optional<HintKind> KindOfKey(std::string_view key) {
    for (const HintKind kind : kAllHintKinds) {
        if (HintKeyName(kind) == key) {
            return kind;
        }
    }
    return std::nullopt;
}

// How many lines of `text` are neither empty nor comments.
size_t ContentLines(std::string_view text) {
    size_t lines = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const size_t first = line.find_first_not_of(" \t\r");
        lines += first != std::string_view::npos && line[first] != '#' ? 1 : 0;
    }
    return lines;
}

}  // namespace

std::string_view HintKeyName(HintKind kind) {
    switch (kind) {
        case HintKind::kFeedUrl:
            return "FeedUrl";
        case HintKind::kWebsiteUrl:
            return "WebsiteUrl";
        case HintKind::kFeedTitle:
            return "FeedTitle";
        case HintKind::kDescription:
            return "Description";
        case HintKind::kAuthor:
            return "Author";
        case HintKind::kEmail:
            return "Email";
        case HintKind::kTags:
            return "Tags";
    }
    return "";
}

TaughtHintsRead ParseTaughtHints(std::string_view bytes) {
    TaughtHintsRead read;
    const KeyFileText readable = ReadableKeyFileText(bytes);
    read.damagedLines = readable.commentedLines;
    auto keyFile = Glib::KeyFile::create();
    try {
        keyFile->load_from_data(readable.text, Glib::KeyFile::Flags::NONE);
    } catch (const Glib::Error&) {
        // The readable text is always a key file; should the parser still refuse it, nothing of
        // it counts as read.
        read.damagedLines = std::max<size_t>(ContentLines(bytes), 1);
        return read;
    }
    for (const Glib::ustring& group : keyFile->get_groups()) {
        const std::vector<Glib::ustring> keys = keyFile->get_keys(group);
        const auto dirName = DirNameOf(group.raw());
        if (!dirName) {
            read.damagedLines += 1 + keys.size();
            continue;
        }
        DirectoryHints hints = read.hints.For(*dirName);
        for (const Glib::ustring& key : keys) {
            const auto kind = KindOfKey(key.raw());
            if (!kind && key.raw() == "Encoding") {
                // The key file format's own key: in the file's first group any value but UTF-8
                // makes the whole file unreadable, and a save may put its group first.
                ++read.damagedLines;
                continue;
            }
            if (!kind) {
                // A key written twice, or in two groups of the same directory, counts once, with
                // its last value, as for the kinds.
                std::string value = keyFile->get_value(group, key).raw();
                const auto same =
                    std::find_if(hints.otherKeys.begin(), hints.otherKeys.end(),
                                 [&key](const auto& other) { return other.first == key.raw(); });
                if (same != hints.otherKeys.end()) {
                    same->second = std::move(value);
                } else {
                    hints.otherKeys.emplace_back(key.raw(), std::move(value));
                }
                continue;
            }
            try {
                const std::string field = keyFile->get_string(group, key).raw();
                if (!field.empty()) {
                    hints.kinds[*kind] = field;
                }
            } catch (const Glib::KeyFileError&) {
                // Not UTF-8, or an escape the key file format does not have.
                ++read.damagedLines;
            }
        }
        read.hints.Set(*dirName, std::move(hints));
    }
    return read;
}

std::string TaughtHintsFileText(const TaughtHints& hints) {
    auto keyFile = Glib::KeyFile::create();
    for (const auto& [dirName, directory] : hints.directories()) {
        const std::string group = GroupName(dirName);
        for (const auto& [kind, field] : directory.kinds) {
            keyFile->set_string(group, std::string(HintKeyName(kind)), field);
        }
        for (const auto& [key, value] : directory.otherKeys) {
            keyFile->set_value(group, key, value);
        }
    }
    return keyFile->to_data().raw();
}

Result<TaughtHintsRead> LoadTaughtHints(const std::filesystem::path& file) {
    auto bytes = ReadWholeFile(file);
    if (!bytes) {
        return bytes.error();
    }
    return ParseTaughtHints(bytes.value());
}

SaveError SaveTaughtHints(const std::filesystem::path& file, const TaughtHints& hints) {
    return WriteFileAtomically(file, TaughtHintsFileText(hints), NewFileAccess::kPrivate);
}

}  // namespace feedcaster
