// What the service lets through into a device command, and what it turns away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/RemoteValidators.h"

namespace quorlen {
namespace {

// Pairs an input text with whether the validator must accept it.
struct TextCase {
    std::string text;
    bool valid;
};

// Accepted ids are decimal digits worth at most 65535, with leading zeros allowed as in "007C",
// then exactly one upper-case letter A to F. Signs, spaces, lower case, "N", a dot, a comma, '>'
// and an embedded NUL are all refused. "3A><SHUT,0A" shows why: such characters could otherwise
// close one device frame and start another.
TEST(RemoteValidators, WindowIds) {
    const std::vector<TextCase> cases = {
        {"3A", true},
        {"0A", true},
        {"12F", true},
        {"65535B", true},
        {"007C", true},
        {"", false},
        {"A", false},
        {"3", false},
        {"3G", false},
        {"3a", false},
        {"3N", false},
        {"A3", false},
        {"3AA", false},
        {"-3A", false},
        {"+3A", false},
        {" 3A", false},
        {"3A ", false},
        {"3 A", false},
        {"65536A", false},
        {"123456A", false},
        {"3A,5", false},
        {"3A>", false},
        {"3A><SHUT,0A", false},
        {"3.1A", false},
        {std::string("3\0A", 3), false},
    };
    // The text is quoted in the message, so empty input and stray spaces show in a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(IsRemoteWindowId(c.text), c.valid) << '"' << c.text << '"';
    }
}

// One to three dot-separated decimal parts are accepted, with the first at most 65535. Empty
// parts, a fourth part, signs, exponents, hex, a trailing byte and an embedded NUL all fail.
TEST(RemoteValidators, PortAddresses) {
    const std::vector<TextCase> cases = {
        {"5", true},     {"0", true},         {"3.1", true},
        {"5.1.1", true}, {"65535.2.3", true}, {"", false},
        {".", false},    {"5.", false},       {".5", false},
        {"5..1", false}, {"5.1.1.1", false},  {"-5", false},
        {"5X", false},   {"5.2X", false},     {"65536", false},
        {"5,1", false},  {"5>", false},       {"5 ", false},
        {"1e3", false},  {"0x10", false},     {std::string("5\0", 2), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRemotePortAddress(c.text), c.valid) << '"' << c.text << '"';
    }
}

// Walls 0 to 5 are accepted, and 20 is the only one above them: 6, 19, 21 and 65 are refused.
// Scene numbers run from 0 to 128, both included.
TEST(RemoteValidators, WallsAndScenes) {
    for (const int wall : {0, 1, 5, 20}) {
        EXPECT_TRUE(IsRemoteWallIndex(wall)) << wall;
    }
    for (const int wall : {-1, 6, 19, 21, 65}) {
        EXPECT_FALSE(IsRemoteWallIndex(wall)) << wall;
    }
    for (const int scene : {0, 1, 128}) {
        EXPECT_TRUE(IsRemoteSceneNumber(scene)) << scene;
    }
    for (const int scene : {-1, 129, 1 << 20}) {
        EXPECT_FALSE(IsRemoteSceneNumber(scene)) << scene;
    }
}

} // namespace
} // namespace quorlen
