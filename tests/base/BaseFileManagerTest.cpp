/*
 * Tests the byte scrambling and XOR check helpers and CBaseFileManager's file handling. Covered
 * are folder creation on SetPath, reading into a short buffer, whole-file replacement, failure
 * results with their log lines, and the modified flag. The fixture loads the installed English
 * pack and renews the log around each test, so the failure test finds English texts and only its
 * own entries.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "base/BaseFileManager.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "platform/Paths.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(Scramble, RoundTripsEveryByteValueAtEveryTablePosition) {
    std::vector<unsigned char> plain(256 * 3);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Because 7 is odd, i * 7 hits every byte value once in each 256-byte block, and i / 256
        // adds 0, 1 or 2, so each block holds all values at shifted positions.
        plain[i] = static_cast<unsigned char>(i * 7 + i / 256);
    }
    std::vector<unsigned char> scrambled(plain.size());
    ScrambleBuffer(plain.data(), scrambled.data(), plain.size());
    EXPECT_NE(scrambled, plain);
    std::vector<unsigned char> back(plain.size());
    UnscrambleBuffer(scrambled.data(), back.data(), back.size());
    EXPECT_EQ(back, plain);

    // In place, and for all 256 values at one position.
    std::vector<unsigned char> all(256);
    std::iota(all.begin(), all.end(), 0);
    for (std::size_t pos = 0; pos < 2; ++pos) {
        for (int v = 0; v < 256; ++v) {
            unsigned char buf[2] = {0, 0};
            buf[pos] = static_cast<unsigned char>(v);
            // Source and destination are the same buffer, so both helpers must work in place.
            ScrambleBuffer(buf, buf, 2);
            UnscrambleBuffer(buf, buf, 2);
            EXPECT_EQ(buf[pos], v);
        }
    }
}

TEST(Scramble, KeyRepeatsEvery128BytesAndShortBuffersStayPlain) {
    std::vector<unsigned char> same(300, 0x5A);
    std::vector<unsigned char> out(300);
    ScrambleBuffer(same.data(), out.data(), out.size());
    // With every input byte equal, equal outputs 128 bytes apart show the transformation depends
    // only on position modulo 128.
    EXPECT_EQ(out[0], out[128]);
    EXPECT_EQ(out[0], out[256]);
    EXPECT_EQ(out[5], out[133]);

    unsigned char one = 0x42;
    ScrambleBuffer(&one, &one, 1);
    EXPECT_EQ(one, 0x42);
    UnscrambleBuffer(&one, &one, 1);
    EXPECT_EQ(one, 0x42);

    // A two-byte buffer starts at the beginning of the key, as every buffer does.
    unsigned char two[2] = {0x5A, 0x5A};
    ScrambleBuffer(two, two, 2);
    // The two-byte result matches the long buffer's first two bytes, so the key position does not
    // depend on buffer length.
    EXPECT_EQ(two[0], out[0]);
    EXPECT_EQ(two[1], out[1]);
}

TEST(XorCheck, ComputesAndVerifies) {
    const unsigned char data[] = {0x01, 0x02, 0x04};
    unsigned char check = 0xFF;
    ComputeXorCheck(data, check, 3);
    // 0x01 ^ 0x02 ^ 0x04 is 0x07; the starting 0xFF is overwritten, not folded in.
    EXPECT_EQ(check, 0x07);
    EXPECT_TRUE(VerifyXorCheck(data, 0x07, 3));
    EXPECT_FALSE(VerifyXorCheck(data, 0x06, 3));
    ComputeXorCheck(data, check, 0);
    // An empty range gives 0.
    EXPECT_EQ(check, 0);
}

class BaseFileManagerTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        SetDeviceFolderName("");
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        test::Renew(test::Context().Model().Log());
    }
    void TearDown() override { test::Renew(test::Context().Model().Log()); }
    CBaseFileManager m_manager;
};

TEST_F(BaseFileManagerTest, SetPathCreatesFoldersButNotTheFile) {
    const auto path = m_home.Root() / "a" / "b" / "file.bin";
    m_manager.SetPath(path);
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_manager.GetPath(), path);
}

TEST_F(BaseFileManagerTest, ReadFileReportsFullLengthWhenBufferIsSmaller) {
    const auto path = m_home.Root() / "f.bin";
    WriteBytes(path, "0123456789abcdefghijklmno");
    unsigned char buf[10] = {};
    std::size_t size = sizeof buf;
    // ReadFile copies only the 10 bytes that fit, yet returns 1 and sets size to the file's full
    // 25.
    EXPECT_EQ(m_manager.ReadFile(&path, buf, size), 1);
    EXPECT_EQ(size, 25u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0123456789");

    unsigned char big[64] = {};
    size = sizeof big;
    EXPECT_EQ(m_manager.ReadFile(&path, big, size), 1);
    EXPECT_EQ(size, 25u);
}

TEST_F(BaseFileManagerTest, WriteReplacesWholeFile) {
    const auto path = m_home.Root() / "w.bin";
    WriteBytes(path, std::string(100, 'z'));
    m_manager.SetPath(path);
    const unsigned char data[] = {1, 2, 3};
    // A null path writes to the path given to SetPath, and the 100 old bytes are gone rather than
    // overwritten at the front.
    EXPECT_EQ(m_manager.WriteFile(nullptr, data, 3), 1);
    EXPECT_EQ(ReadBytes(path), std::string("\x01\x02\x03", 3));
}

TEST_F(BaseFileManagerTest, FailuresReturnZeroAndLogTheirLine) {
    const auto own = m_home.Root() / "missing" / "x.bin";
    m_manager.SetPath(own);
    // SetPath created this folder; removing it makes the write fail.
    std::filesystem::remove(own.parent_path());
    const unsigned char data[] = {1};
    EXPECT_EQ(m_manager.WriteFile(nullptr, data, 1), 0);

    const auto absent = m_home.Root() / "absent.bin";
    unsigned char buf[4];
    std::size_t size = sizeof buf;
    EXPECT_EQ(m_manager.ReadFile(&absent, buf, size), 0);
    // A failed read leaves size unchanged.
    EXPECT_EQ(size, sizeof buf);

    CLogManager::Flush();
    const std::string log = ReadBytes(CLogManager::DisconnectedPath());
    // The expected lines join the English pack texts, the exact bytes the manager writes around
    // them, the path and CRLF.
    EXPECT_NE(log.find("Create File [\xEF\xBC\x9A" + own.string() + " Failed!\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Open File\xEF\xBC\x9A" + absent.string() + " Failed!\xEF\xBC\x81\r\n"),
              std::string::npos)
        << log;
}

TEST_F(BaseFileManagerTest, DeferredSaveFlag) {
    struct Counting : CBaseFileManager {
        int saves = 0;
        int Save(const std::filesystem::path*, int) override {
            ++saves;
            return 1;
        }
    } m;
    EXPECT_EQ(m.IsModified(), 0);
    m.SetModified();
    EXPECT_EQ(m.IsModified(), 1);
    // Commit() calls Save() once and clears the flag.
    m.Commit();
    EXPECT_EQ(m.IsModified(), 0);
    EXPECT_EQ(m.saves, 1);
}

} // namespace
} // namespace quorlen
