// Where an HTTP request ends, as its bytes arrive in pieces.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "remote/HttpRequestLimit.h"

namespace quorlen {
namespace {

// One scenario: the pieces are fed to a single limit in order, and `remaining` is what Remaining()
// must then report.
struct Case {
    std::string name;
    std::vector<std::string> pieces;
    // std::nullopt covers two cases: a header that has not ended yet, and a header that does not
    // settle the length (chunked, a non-numeric length, two differing lengths). 0 means the
    // request is whole.
    std::optional<std::size_t> remaining;
};

// Worked cases: a lower-case "content-length:10" with no space, then "12" and "345", gives 10 - 5
// = 5. The blank line split as "\r", "\n\r", "\nab" is still found, so 3 - 2 = 1. Six body bytes
// against a length of 3 give 0, not a negative count. "Content-Length" inside another field's
// value is not taken as a length, so that request has no body.
TEST(HttpRequestLimit, RemainingBytesAfterEachRequest) {
    const std::vector<Case> cases = {
        {"nothing yet", {}, std::nullopt},
        {"header still arriving", {"POST / HTTP/1.1\r\nContent-Length: 10\r\n"}, std::nullopt},
        {"body still to come", {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n"}, 10},
        {"part of the body with the header", {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n1234"}, 6},
        {"body in later pieces", {"POST / HTTP/1.1\r\ncontent-length:10\r\n\r\n", "12", "345"}, 5},
        {"blank line split over pieces", {"POST / HTTP/1.1\r\nContent-Length: 3\r", "\n\r", "\nab"}, 1},
        {"whole request", {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"}, 0},
        {"more than announced", {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcdef"}, 0},
        {"bare line ends", {"POST / HTTP/1.1\nContent-Length: 4\n\nab"}, 2},
        {"no length: no body", {"GET /?wsdl HTTP/1.1\r\nHost: x\r\n\r\n"}, 0},
        {"chunked: the runtime's business",
         {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n"},
         std::nullopt},
        {"length is no number", {"POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n"}, std::nullopt},
        {"two different lengths",
         {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n"},
         std::nullopt},
        {"a field value that only looks like one",
         {"POST / HTTP/1.1\r\nX-Note: Content-Length: 9\r\n\r\n"},
         0},
    };
    for (const auto& c : cases) {
        // A new limit for each case, because Consume adds to what earlier calls gave it.
        HttpRequestLimit limit;
        for (const std::string& piece : c.pieces) {
            limit.Consume(piece);
        }
        // The case name goes into the failure message, because the cases share one loop.
        EXPECT_EQ(limit.Remaining(), c.remaining) << c.name;
    }
}

// Each padding line is 11 + 40 + 2 = 53 bytes, so 2000 of them are about 106 000 bytes of header
// with no end. Once that much has passed, a valid length and blank line must still leave
// Remaining() at std::nullopt.
TEST(HttpRequestLimit, AHeaderWithoutEndIsNotFollowedForever) {
    HttpRequestLimit limit;
    limit.Consume("POST / HTTP/1.1\r\n");
    for (int i = 0; i < 2000; ++i) {
        limit.Consume("X-Padding: " + std::string(40, 'x') + "\r\n");
    }
    limit.Consume("Content-Length: 3\r\n\r\n");
    EXPECT_EQ(limit.Remaining(), std::nullopt);
}

// The declared length is known only once the header is whole. A header with no length field gives
// 0, and a chunked one gives std::nullopt even though HeaderDone() is true.
TEST(HttpRequestLimit, DeclaredBodyLengthOnceTheHeaderIsWhole) {
    struct LengthCase {
        std::string request;
        bool headerDone;
        std::optional<std::size_t> length;
    };
    const LengthCase cases[] = {
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\n", false, std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n", true, 10},
        {"GET /?wsdl HTTP/1.1\r\n\r\n", true, 0},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, std::nullopt},
    };
    for (const LengthCase& c : cases) {
        HttpRequestLimit limit;
        limit.Consume(c.request);
        EXPECT_EQ(limit.HeaderDone(), c.headerDone) << c.request;
        EXPECT_EQ(limit.DeclaredBodyLength(), c.length) << c.request;
    }
}

} // namespace
} // namespace quorlen
