// The INI engine on any file: GBK or (after FF FE) UTF-16LE bytes, read, one value written, read again.
// The written value reads back and every other value reads as before the write.
#include <array>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "IniFile";
constexpr const char* kSections[] = {"SYSTEM", "net", "a", "设置"};
constexpr const char* kKeys[] = {"IP", "port", "k", "名称"};
constexpr std::size_t kPairs = std::size(kSections) * std::size(kKeys);

std::array<std::string, kPairs> readAll(const CIniFile& ini) {
    std::array<std::string, kPairs> values;
    for (std::size_t i = 0; i < kPairs; ++i) {
        values[i] = ini.GetString(kSections[i / std::size(kKeys)], kKeys[i % std::size(kKeys)], "\x01");
        (void)ini.GetInt(kSections[i / std::size(kKeys)], kKeys[i % std::size(kKeys)], -7);
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    if (size < 1) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const auto path = fuzz::Home() / "fuzz.ini";
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    fuzz::WriteFile(path, bytes);
    // An 8-bit file that is not GBK is read byte for byte, while new names and values are stored as
    // GBK: there only ASCII reads back as written (the last section and key names are Chinese).
    const bool utf16 = bytes.starts_with("\xFF\xFE");
    const bool textFile = utf16 || GbkToUtf8Checked(bytes).has_value();

    CIniFile ini;
    if (!ini.Open(path)) {
        return 0;
    }
    const auto before = readAll(ini);
    std::size_t section = choice % std::size(kSections);
    std::size_t key = (choice / std::size(kSections)) % std::size(kKeys);
    if (!textFile) {
        section %= std::size(kSections) - 1;
        key %= std::size(kKeys) - 1;
    }
    const std::size_t pair = section * std::size(kKeys) + key;
    const bool wide = (choice & 0x80) != 0 && textFile;
    const std::string value = wide ? "值 " + std::to_string(choice) : "v" + std::to_string(choice);
    if (!ini.SetString(kSections[section], kKeys[key], value)) {
        return 0;
    }
    auto after = readAll(ini);
    FUZZ_EXPECT(kTarget, after[pair] == value);
    after[pair] = before[pair];
    FUZZ_EXPECT(kTarget, after == before);
    return 0;
}
