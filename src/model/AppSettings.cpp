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

// The key file, or nothing when the file is missing or not a key file.
Glib::RefPtr<Glib::KeyFile> LoadKeyFile(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes) {
        return {};
    }
    const std::string text = ReadableKeyFileText(bytes.value()).text;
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
    if (!keyFile || !keyFile->has_group(kSection) || !keyFile->has_key(kSection, kDirDateKey)) {
        return settings;
    }
    settings.dirDate = ParseDecimal(keyFile->get_value(kSection, kDirDateKey).raw());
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
