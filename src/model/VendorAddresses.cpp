#include "model/VendorAddresses.h"

#include "model/EnvironmentSetting.h"

namespace feedcaster {

namespace {

constexpr std::string_view kVendorSite = "http://" FEEDCASTER_VENDOR_SITE;
constexpr std::string_view kValidationPage = "http://" FEEDCASTER_VALIDATOR_HOST "/check.cgi?url=";

// Letters, digits and "-._~" pass through; every other byte is encoded.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Appends `text` as a query value: every byte but the unreserved ones as %XX.
void AppendPercentEncoded(std::string& out, std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High nibble first, then low: a space (0x20) becomes %20 and '&' (0x26) becomes %26.
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0x0F]);
        }
    }
}

std::string VendorPage(std::string_view path) {
    std::string address(kVendorSite);
    address.append(path);
    return address;
}

}  // namespace

std::string VendorSiteAddress() {
    return VendorPage("/");
}

std::string HelpPageAddress() {
    return VendorPage("/help-feedcaster.htm");
}

std::string ContactPageAddress() {
    return VendorPage("/contact.htm");
}

std::string ValidationAddress(std::string_view feedUrl) {
    std::string address(kValidationPage);
    // Reserves the worst case of three output bytes for each input byte.
    address.reserve(address.size() + feedUrl.size() * 3);
    AppendPercentEncoded(address, feedUrl);
    return address;
}

std::string BuiltInOrEnvironmentUpdateHost() {
    return EnvironmentSetting("FEEDCASTER_UPDATE_HOST", FEEDCASTER_DEFAULT_UPDATE_HOST);
}

UpdateServer ChooseUpdateServer(std::string buildOrEnvironment, const AppSettings& settings) {
    // A host that is set but empty still wins; that is how Setting.ini switches the update off.
    if (settings.updateHost) {
        return {*settings.updateHost, true};
    }
    return {std::move(buildOrEnvironment), false};
}

}  // namespace feedcaster
