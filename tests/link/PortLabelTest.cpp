/*
 * Table tests check how a 32-bit port address becomes a label: the low 16 bits are the port, bits
 * 16 to 23 are a sub-port shown after a point, and a letter marks the port kind. A second table
 * checks how each Result helper turns a link status into its result. Each case type has a PrintTo
 * so that gtest shows a readable case.
 */
#include <gtest/gtest.h>

#include "ParamNames.h"

#include <functional>
#include <string>

#include "link/CommandConventions.h"
#include "link/PortLabel.h"

namespace quorlen {
namespace {

// The formatter is held as a std::function so that the different label functions share one case
// type.
struct LabelCase {
    std::function<std::string(std::uint32_t)> format;
    std::uint32_t address;
    const char* label;
};

// Without this overload, gtest would print the case as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.label;
}

class PortLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PortLabelTest, FormatsTheAddress) {
    EXPECT_EQ(GetParam().format(GetParam().address), GetParam().label);
}

// When a bit above bit 23 is set, the whole address prints as one decimal number (0x01000003 gives
// "16777219X"). FormatPortNumberX drops the sub-port in every case.
INSTANTIATE_TEST_SUITE_P(
    Labels, PortLabelTest,
    ::testing::Values(LabelCase{FormatPortLabelX, 3, "3X"}, LabelCase{FormatPortLabelX, 0x00020003, "3.2X"},
                      LabelCase{FormatPortLabelX, 3 | 0x01000000, "16777219X"},
                      LabelCase{FormatPortLabelX, 0x80000003, "2147483651X"},
                      LabelCase{FormatPortLabelY, 5, "5Y"}, LabelCase{FormatPortLabelY, 0x00FF0001, "1.255Y"},
                      LabelCase{FormatPortLabelT, 1, "1T"}, LabelCase{FormatPortLabelT, 0x00010002, "2.1T"},
                      LabelCase{FormatPortLabelR, 4, "4R"}, LabelCase{FormatPortLabelR, 0x00030004, "4.3R"},
                      LabelCase{FormatPortLabel, 0x00020003, "3.2"}, LabelCase{FormatPortLabel, 7, "7"},
                      LabelCase{FormatPortNumberX, 0x00020003, "3X"},
                      LabelCase{FormatPortNumberX, 0x01000003, "3X"}));

// Wall indexes 0 to 5 become the letters A to F and kMatrixWall becomes N. Index 6 and -1 give an
// empty string.
TEST(WallIdTest, LettersAThroughFAndNForTheMatrix) {
    EXPECT_EQ(FormatWallId(5, 0), "5A");
    EXPECT_EQ(FormatWallId(12, 5), "12F");
    EXPECT_EQ(FormatWallId(7, kMatrixWall), "7N");
    EXPECT_EQ(FormatWallId(1, 6), "");
    EXPECT_EQ(FormatWallId(1, -1), "");
    EXPECT_EQ(FormatSourceText(0x00020003), "3.2");
    EXPECT_EQ(FormatSourceText(9), "9");
}

// Holds one status and the expected result of each Result helper for it.
struct ConventionCase {
    int status;
    int q, s, s2, f, v;
};

void PrintTo(const ConventionCase& c, std::ostream* os) {
    *os << "status " << c.status;
}

class ResultConventionTest : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(ResultConventionTest, MapsTheStatus) {
    const ConventionCase& c = GetParam();
    EXPECT_EQ(ResultQ(c.status), c.q);
    EXPECT_EQ(ResultS(c.status), c.s);
    EXPECT_EQ(ResultS2(c.status), c.s2);
    EXPECT_EQ(ResultF(c.status), c.f);
    // ResultV passes 42 through for statuses 0 and 3 and gives -1 for every other status in the
    // table.
    EXPECT_EQ(ResultV(c.status, 42), c.v);
    // ResultR returns the status unchanged in every case.
    EXPECT_EQ(ResultR(c.status), c.status);
}

// Refusals and the text-only codes are negative and so carry the failure bit as well.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ResultConventionTest,
    ::testing::Values(ConventionCase{0, 0, 0, 0, 0, 42}, ConventionCase{3, 0, -1, -1, 0, 42},
                      ConventionCase{-2, -1, -1, -2, -1, -1}, ConventionCase{-3, -1, -1, -1, -1, -1},
                      ConventionCase{-4, -1, -1, -1, -1, -1}, ConventionCase{0x10000, -1, -1, -1, -1, -1},
                      ConventionCase{0x10001, -1, -1, -1, -1, -1}));

} // namespace
} // namespace quorlen
