#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LogManager.h"
#include "notices/HeldNotices.h"
#include "platform/CrashHandler.h"
#include "platform/Paths.h"
#include "support/TempDataHome.h"

extern char** environ;

namespace quorlen {
namespace {

// The file as it is once every queued line is written.
std::string ReadBytes(const std::filesystem::path& path) {
    CLogManager::Flush();
    return test::ReadBytes(path);
}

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
    void TearDown() override { HoldLogWriter(false); }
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
    CLogManager::Flush(); // written to the file that is then removed
    std::filesystem::remove(CLogManager::DisconnectedPath());
    m_log->AppendLog("two");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()), "[2024-3-7 9:5:2] two\r\n");
    test::WriteBytes(CLogManager::DisconnectedPath(), "old\r\n"); // replaced by another file
    m_log->AppendLog("three");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()), "old\r\n[2024-3-7 9:5:2] three\r\n");
}

// An endless batch wrote 19 MB of log in 50 s: a full file gives way to a new one and is kept as the
// one older file, so the log never holds much more than twice the cap.
TEST_F(LogManagerTest, AFullFileIsRotatedAndOnlyOneOlderFileIsKept) {
    const std::filesystem::path path = CLogManager::DisconnectedPath();
    std::filesystem::path older = path;
    older += ".1";
    const std::string text(8000, 'x');
    const std::size_t lineBytes = text.size() + std::string("[2024-3-7 9:5:2] \r\n").size();
    const std::size_t perFile = kLogFileCapBytes / lineBytes;
    for (std::size_t i = 0; i < 2 * perFile + 10; ++i) {
        m_log->AppendLog(text);
    }
    m_log->AppendLog("last");
    CLogManager::Flush();
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(path), kLogFileCapBytes);
    EXPECT_LE(std::filesystem::file_size(older), kLogFileCapBytes);
    // Whole lines only, and a file is given up only when the next lines would not fit.
    EXPECT_EQ(std::filesystem::file_size(older) % lineBytes, 0u);
    EXPECT_GT(std::filesystem::file_size(older), kLogFileCapBytes / 2);
    const std::string current = ReadBytes(path);
    EXPECT_TRUE(current.ends_with("] last\r\n"));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".2"));
}

TEST_F(LogManagerTest, UnwritableLogLosesTheLineSilently) {
    test::HeldNotices notices;
    const std::filesystem::path path = ConfigFolder() / "blocked.log";
    std::filesystem::create_directories(path); // a folder where the file should be
    m_log->SetPath(path);
    m_log->AppendLog("lost");
    CLogManager::Flush();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_TRUE(notices.TakeTexts().empty());

    // Once the path can be written the next line lands there; the lost one does not come back.
    std::filesystem::remove(path);
    m_log->AppendLog("back");
    EXPECT_EQ(ReadBytes(path), "[2024-3-7 9:5:2] back\r\n");
    EXPECT_TRUE(notices.TakeTexts().empty());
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

TEST_F(LogManagerTest, LinesQueuedWhilePathsChangeLandInTheirOwnFiles) {
    HoldLogWriter(true); // all of it is still queued when the path changes back and forth
    m_log->AppendLog("common 1");
    m_log->SetPath(CLogManager::DevicePath("1-2-3-4"));
    m_log->AppendLog("device 1");
    m_log->SetPath(CLogManager::DisconnectedPath());
    m_log->AppendLog("common 2");
    m_log->SetPath(CLogManager::DevicePath("1-2-3-4"));
    m_log->AppendLog("device 2");
    EXPECT_EQ(test::ReadBytes(CLogManager::DisconnectedPath()), "");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()),
              "[2024-3-7 9:5:2] common 1\r\n[2024-3-7 9:5:2] common 2\r\n");
    EXPECT_EQ(ReadBytes(CLogManager::DevicePath("1-2-3-4")),
              "[2024-3-7 9:5:2] device 1\r\n[2024-3-7 9:5:2] device 2\r\n");
}

TEST_F(LogManagerTest, FullQueueMakesTheCallerWaitAndLosesNothing) {
    HoldLogWriter(true);
    constexpr int kLines = 20000; // about 2.6 MB, more than the queue holds
    std::atomic<int> appended{0};
    std::thread caller([&] {
        for (int i = 0; i < kLines; ++i) {
            m_log->AppendLog("<L," + std::to_string(i) + "," + std::string(100, 'y') + ">");
            ++appended;
        }
    });
    // The caller stops once the queue is full.
    int last = -1;
    for (int i = 0; i < 200 && appended.load() != last; ++i) {
        last = appended.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(appended.load(), 0);
    EXPECT_LT(appended.load(), kLines);
    HoldLogWriter(false);
    caller.join();
    const std::string content = ReadBytes(CLogManager::DisconnectedPath());
    std::string expected;
    for (int i = 0; i < kLines; ++i) {
        expected += "[2024-3-7 9:5:2] <L," + std::to_string(i) + "," + std::string(100, 'y') + ">\r\n";
    }
    EXPECT_EQ(content.size(), expected.size());
    EXPECT_TRUE(content == expected);
}

TEST_F(LogManagerTest, TextLongerThanTheQueueIsWrittenWhole) {
    std::string text(3u << 20, 'z');
    text += "end";
    m_log->AppendLog(text);
    m_log->AppendLog("next");
    EXPECT_EQ(ReadBytes(CLogManager::DisconnectedPath()),
              "[2024-3-7 9:5:2] " + text + "\r\n[2024-3-7 9:5:2] next\r\n");
}

// The end of a process with lines still queued: each way it ends writes them before it is gone. The
// child is this test program again, started with the role in its environment.
constexpr const char* kRoleVar = "QUORLEN_LOG_END_ROLE";
constexpr int kQueuedLines = 500;

std::string queuedLine(int i) {
    return "<LINE," + std::to_string(i) + ">";
}

[[noreturn]] void runEndRole(const std::string& role) {
    static std::atomic<bool> quit{false};
    InstallCrashHandler([] { quit = true; });
    HoldLogWriter(true);
    for (int i = 0; i < kQueuedLines; ++i) {
        GetLogManager()->AppendLog(queuedLine(i));
    }
    if (role == "exit") {
        std::exit(0);
    }
    if (role == "SIGTERM" || role == "SIGINT") {
        // The program's orderly quit: the signal asks for it, the main thread ends the process.
        ::raise(role == "SIGTERM" ? SIGTERM : SIGINT);
        for (int i = 0; i < 6000 && !quit; ++i) {
            ::usleep(1000);
        }
        std::exit(quit ? 0 : 3);
    }
    if (role == "SIGSEGV") {
        ::raise(SIGSEGV);
    }
    if (role == "terminate") {
        std::thread([] { throw std::runtime_error("uncaught"); }).join();
    }
    std::_Exit(4);
}

TEST(LogProcessEnd, QueuedLinesAreWrittenOnEveryWayOut) {
    if (const char* role = std::getenv(kRoleVar)) {
        runEndRole(role);
    }
    struct Case {
        const char* role;
        int exitCode;
        bool crashReport;
    };
    const Case cases[] = {
        {"exit", 0, false},   {"SIGTERM", 0, false},  {"SIGINT", 0, false},
        {"SIGSEGV", 1, true}, {"terminate", 1, true},
    };
    std::string expectedTail;
    for (int i = 0; i < kQueuedLines; ++i) {
        expectedTail += queuedLine(i) + "\r\n";
    }
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        test::TempDataHome home; // the child inherits it through the environment
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            env.emplace_back(*e);
        }
        env.push_back(std::string(kRoleVar) + "=" + c.role);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe";
        std::string arg = filter;
        char* argv[] = {program.data(), arg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, home.Root().c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_EQ(std::filesystem::exists(home.Root() / "crashdump.dmp"), c.crashReport);

        // Every line, once, in order.
        std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
        std::string bodies;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t open = log.find("] ", at);
            const std::size_t end = log.find("\r\n", at);
            if (open == std::string::npos || end == std::string::npos) {
                break;
            }
            bodies += log.substr(open + 2, end + 2 - open - 2);
            at = end + 2;
        }
        EXPECT_EQ(bodies, expectedTail);
    }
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
