#include "model/AppSettings.h"

#include <glibmm/keyfile.h>

#include <string>

#include "model/KeyFileText.h"
#include "store/FileIo.h"
#include "store/TagScan.h"

namespace feedcaster {

namespace {

constexpr const char* kSection = "RSS";
constexpr const char* kDirDateKey = "DirDate";
// A group of its own, so that [RSS] stays as programs that know only it wrote it.
constexpr const char* kUpdateSection = "Update";
constexpr const char* kUpdateHostKey = "Host";

// The key file the bytes of a file hold, or nothing when they are not a key file.
Glib::RefPtr<Glib::KeyFile> KeyFileFrom(const std::string& bytes) {
    const std::string text = ReadableKeyFileText(bytes).text;
    auto keyFile = Glib::KeyFile::create();
    try {
        keyFile->load_from_data(text, Glib::KeyFile::Flags::KEEP_COMMENTS);
    } catch (const Glib::Error&) {
        // Not a key file (or not UTF-8): the program reads it as a missing one.
        return {};
    }
    return keyFile;
}

// The key file, or nothing when the file is missing or not a key file.
Glib::RefPtr<Glib::KeyFile> LoadKeyFile(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file);
    return bytes ? KeyFileFrom(bytes.value()) : Glib::RefPtr<Glib::KeyFile>();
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
    const auto current = ReadWholeFile(file);
    auto keyFile = current ? KeyFileFrom(current.value()) : Glib::RefPtr<Glib::KeyFile>();
    if (!keyFile) {
        keyFile = Glib::KeyFile::create();
    }
    keyFile->set_value(kSection, kDirDateKey, std::to_string(settings.dirDate));
    const std::string text = keyFile->to_data().raw();
    // The same content is not written again: no flush and rename at every start.
    if (current && current.value() == text) {
        return std::nullopt;
    }
    return WriteFileAtomically(file, text);
}

}  // namespace feedcaster
