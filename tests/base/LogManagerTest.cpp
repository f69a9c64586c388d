#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <thread>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LogManager.h"
#include "platform/Paths.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using test::ReadBytes;

std::chrono::system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class LogManagerTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        SetDeviceFolderName("");
        m_log = std::make_unique<CLogManager>();
        m_log->SetClock([] { return localTime(2024, 3, 7, 9, 5, 2); });
    }
    std::unique_ptr<CLogManager> m_log;
};

TEST_F(LogManagerTest, WritesUnpaddedStampAndCrLf) {
    m_log->AppendLog("<QZKT>");
    m_log->AppendLog("<QZKT,1408>");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()),
              "[2024-3-7 9:5:2] <QZKT>\r\n[2024-3-7 9:5:2] <QZKT,1408>\r\n");
}

TEST_F(LogManagerTest, ZeroLengthWritesNothingAndFileIsNeverTruncated) {
    m_log->AppendLog("first");
    m_log->AppendLog("ignored", 0);
    m_log->AppendLog("ignored", -1);
    CLogManager second; // a new instance appends to the same common file
    second.SetClock([] { return localTime(2024, 12, 31, 23, 59, 58); });
    second.AppendLog("second");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()),
              "[2024-3-7 9:5:2] first\r\n[2024-12-31 23:59:58] second\r\n");
}

TEST_F(LogManagerTest, LineFeedInsideTextSpansTwoLines) {
    m_log->AppendLog("a\nb");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()), "[2024-3-7 9:5:2] a\r\nb\r\n");
}

TEST_F(LogManagerTest, PathFollowsConnectionState) {
    const auto info = ConfigFolder() / "DeviceInfo";
    EXPECT_EQ(m_log->GetPath(), info / "kdtrix.log");

    m_log->SetPath(CLogManager::DevicePath("1-2-3-4"));
    EXPECT_TRUE(std::filesystem::is_directory(info / "1-2-3-4" / "Log")); // created when the path is set
    m_log->AppendLog("device");

    m_log->SetPath(CLogManager::DisconnectedPath());
    m_log->AppendLog("common");

    EXPECT_EQ(ReadBytes(info / "1-2-3-4" / "Log" / "kdtrix.log"), "[2024-3-7 9:5:2] device\r\n");
    EXPECT_EQ(ReadBytes(info / "kdtrix.log"), "[2024-3-7 9:5:2] common\r\n");
}

TEST_F(LogManagerTest, RemovedOrReplacedFileIsRecreatedForTheNextLine) {
    m_log->AppendLog("one");
    std::filesystem::remove(CLogManager::DisconnectedPath());
    m_log->AppendLog("two");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()), "[2024-3-7 9:5:2] two\r\n");
    test::WriteBytes(CLogManager::DisconnectedPath(), "old\r\n"); // replaced by another file
    m_log->AppendLog("three");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()), "old\r\n[2024-3-7 9:5:2] three\r\n");
}

TEST_F(LogManagerTest, UnwritableLogLosesTheLineSilently) {
    m_log->SetPath(ConfigFolder() / "DeviceInfo"); // a folder, not a file
    m_log->AppendLog("lost");
    SUCCEED();
}

TEST_F(LogManagerTest, ConcurrentAppendsNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) {
                m_log->AppendLog("<T" + std::to_string(t) + "," + std::string(100, 'x') + ">");
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    const std::string content = ReadBytes(CLogManager::DisconnectedPath());
    const std::regex line(R"(\[2024-3-7 9:5:2\] <T[0-7],x{100}>\r\n)");
    auto begin = std::sregex_iterator(content.begin(), content.end(), line);
    std::size_t matched = 0;
    std::size_t covered = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        ++matched;
        covered += static_cast<std::size_t>(it->length());
    }
    EXPECT_EQ(matched, static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(covered, content.size());
}

TEST(MaskCredentials, MasksPasswordsOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<3X,WIIP,rtsp://admin:secret@10.0.0.5:554/main>", "<3X,WIIP,rtsp://admin:****@10.0.0.5:554/main>"},
        {"<3X,WIIP,rtsp://admin@10.0.0.5:554/main>", "<3X,WIIP,rtsp://admin@10.0.0.5:554/main>"},
        {"<3X,WIIP,rtsp://10.0.0.5:554/main>", "<3X,WIIP,rtsp://10.0.0.5:554/main>"},
        {"<WIIP,rtsp://u:p@ss@host/x>", "<WIIP,rtsp://u:****@host/x>"},
        {"rtsp://a:b@h1 and rtsp://c:d@h2", "rtsp://a:****@h1 and rtsp://c:****@h2"},
        {"<OVPW,3,admin,hunter2>", "<OVPW,3,admin,****>"},
        {"<1R,OVPW,3,admin,pa,ss>", "<1R,OVPW,3,admin,****>"},
        {"<OVPW,RTOK>", "<OVPW,RTOK>"},
        {"<GOVPW,1,2,3>", "<GOVPW,1,2,3>"},
        {"<OPEN,1A,3,0,0,0,100,100>", "<OPEN,1A,3,0,0,0,100,100>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskCredentials(c.in), c.out) << c.in;
    }
}

TEST_F(LogManagerTest, LoggedStreamAddressIsMasked) {
    m_log->AppendLog("<3X,WIIP,rtsp://admin:secret@127.0.0.1:554/main>");
    const std::string content = ReadBytes(CLogManager::DisconnectedPath());
    EXPECT_EQ(content.find("secret"), std::string::npos);
    EXPECT_NE(content.find("rtsp://admin:****@127.0.0.1:554/main"), std::string::npos);
}

} // namespace
} // namespace quorlen
