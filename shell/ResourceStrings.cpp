#include "shell/ResourceStrings.h"

#include "shell/UiLanguage.h"

namespace quorlen {

namespace {

struct Entry {
    int id;
    const char* english;
    const char* chinese; // null: the English text serves every variant
};

constexpr Entry kTable[] = {
    {109, "All signl not support logo!", nullptr},
    {kIdsOverTemperature, "Current equipment temperature is too high!", nullptr},
    {kIdsOverTemperatureClear, "The current temperature is too high. Clear the prompt,restart device!",
     nullptr},
    // The table has this text in Chinese only; every variant shows it.
    {kIdsNoDeviceLinked, "未连接设备！", nullptr},
    {kIdsAppName, "Quorlen Management and Control Software", "拼接处理器控制程序"},
};

} // namespace

std::string GetResourceString(int id) {
    for (const Entry& e : kTable) {
        if (e.id != id) {
            continue;
        }
        if (GetUiLanguage() != UiLanguage::English && e.chinese) {
            return e.chinese;
        }
        return e.english;
    }
    return {};
}

} // namespace quorlen
