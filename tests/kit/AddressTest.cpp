#include <gtest/gtest.h>

#include <string>

#include "kit/update/UpdateRecord.h"

namespace quorel {
namespace {

enum Kind { kNone, kPage, kSecureFeed, kLocalFeed };

TEST(AddressTest, WhatMayBeOpenedAndWhatMayBeAsked) {
    const std::string most = "https://h/" + std::string(2048 - 10, 'x');
    const struct {
        std::string text;
        Kind kind;
    } cases[] = {
        {"https://example.org", kSecureFeed},
        {"HTTPS://example.org:8/?a=1#b", kSecureFeed},
        {"https://127.9.9.9/", kSecureFeed},
        {most, kSecureFeed},
        {"http://localhost/", kLocalFeed},
        {"http://127.0.0.1:80/x", kLocalFeed},
        {"http://127.1/", kLocalFeed},
        {"http://[::1]/", kLocalFeed},
        {"http://example.org/", kPage},
        {"http://127.0.0.1.example/", kPage},
        {"http://128.0.0.1/", kPage},
        {"http://localhost.example/", kPage},
        {most + "x", kNone},
        {"https:///example.org", kNone},
        {"https:/example.org", kNone},
        {"http:/tpt://@/x", kNone},
        {"http://@/x", kNone},
        {"http://", kNone},
        {"https://user@example.org/", kNone},
        {"https://user:word@example.org/", kNone},
        {"file:///etc/passwd", kNone},
        {"ftp://localhost/", kNone},
        {"localhost", kNone},
        {"--help", kNone},
        {"https://h/\"><script>", kNone},
        {"https://h/ x", kNone},
        {"https://h/\xc3\xa9", kNone},
        {"", kNone},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(isWebAddress(text), kind != kNone) << text;
        EXPECT_EQ(isFeedAddress(text), kind == kSecureFeed || kind == kLocalFeed) << text;
        EXPECT_EQ(isLoopbackHttpAddress(text), kind == kLocalFeed) << text;
    }
}

}  // namespace
}  // namespace quorel
