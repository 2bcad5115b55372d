#include "model/AppSettings.h"

#include <glibmm/keyfile.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "store/FileIo.h"
#include "store/TagScan.h"

namespace feedcaster {

namespace {

constexpr const char* kSection = "RSS";
constexpr const char* kDirDateKey = "DirDate";
// A group of its own, so that [RSS] stays as programs that know only it wrote it.
constexpr const char* kUpdateSection = "Update";
constexpr const char* kUpdateHostKey = "Host";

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

// A Setting.ini written on Windows has CR LF line ends, which the parser would keep in group names
// and values, and may hold lines that Windows reads past but that make the key file parser reject
// the whole file: ';' comments, stray text, keys before the first section. Carriage returns are
// dropped, and such lines become '#' comments, so that the rest is read and a save keeps them.
std::string AsKeyFileText(std::string_view bytes) {
    // Editors that save as UTF-8 may put a byte order mark before the first group.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::string text;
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
        } else if (!readable) {
            readable = inGroup && IsKeyLine(body);
        }
        if (!readable) {
            text.push_back('#');
        }
        text.append(line).push_back('\n');
    }
    return text;
}

// The key file, or nothing when the file is missing or not a key file.
Glib::RefPtr<Glib::KeyFile> LoadKeyFile(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes) {
        return {};
    }
    const std::string text = AsKeyFileText(bytes.value());
    auto keyFile = Glib::KeyFile::create();
    try {
        keyFile->load_from_data(text, Glib::KeyFile::Flags::KEEP_COMMENTS);
    } catch (const Glib::Error&) {
        // Not a key file (or not UTF-8): the program reads it as a missing one.
        return {};
    }
    return keyFile;
}

}  // namespace

AppSettings LoadSettings(const std::filesystem::path& file) {
    AppSettings settings;
    const auto keyFile = LoadKeyFile(file);
    if (!keyFile) {
        return settings;
    }
    if (keyFile->has_group(kSection) && keyFile->has_key(kSection, kDirDateKey)) {
        settings.dirDate = ParseDecimal(keyFile->get_value(kSection, kDirDateKey).raw());
    }
    if (keyFile->has_group(kUpdateSection) && keyFile->has_key(kUpdateSection, kUpdateHostKey)) {
        const std::string host = keyFile->get_value(kUpdateSection, kUpdateHostKey).raw();
        const size_t first = host.find_first_not_of(" \t");
        settings.updateHost =
            first == std::string::npos
                ? std::string()
                : std::string(TrimTrailingWhiteSpace(std::string_view(host).substr(first)));
    }
    return settings;
}

SaveError SaveSettings(const std::filesystem::path& file, const AppSettings& settings) {
    // Whatever else a readable file holds is kept; an unreadable one is replaced.
    auto keyFile = LoadKeyFile(file);
    if (!keyFile) {
        keyFile = Glib::KeyFile::create();
    }
    keyFile->set_value(kSection, kDirDateKey, std::to_string(settings.dirDate));
    return WriteFileAtomically(file, keyFile->to_data().raw());
}

}  // namespace feedcaster
