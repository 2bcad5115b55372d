#include "model/VendorAddresses.h"

#include <gtest/gtest.h>

#include <string>

namespace feedcaster {
namespace {

using namespace std::string_literals;

TEST(VendorAddresses, PagesAreOnTheVendorSite) {
    const std::string site = "http://" FEEDCASTER_VENDOR_SITE;
    EXPECT_EQ(VendorSiteAddress(), site + "/");
    EXPECT_EQ(HelpPageAddress(), site + "/help-feedcaster.htm");
    EXPECT_EQ(ContactPageAddress(), site + "/contact.htm");
}

TEST(ValidationAddress, CarriesTheFeedUrlPercentEncodedAsTheQueryValue) {
    const std::string checkPage = "http://" FEEDCASTER_VALIDATOR_HOST "/check.cgi?url=";
    struct Case {
        std::string feedUrl;
        std::string encoded;
    };
    const Case cases[] = {
        {"http://example.org/feed.xml", "http%3A%2F%2Fexample.org%2Ffeed.xml"},
        {"http://a.example/rss?x=1&y=2#top", "http%3A%2F%2Fa.example%2Frss%3Fx%3D1%26y%3D2%23top"},
        {"my feed", "my%20feed"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"caf\xE9", "caf%E9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"%41+/", "%2541%2B%2F"},
        {"a\0b\x7F"s, "a%00b%7F"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidationAddress(c.feedUrl), checkPage + c.encoded);
    }
}

}  // namespace
}  // namespace feedcaster
