#include "shell/ResourceStrings.h"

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
    return GetResourceString(id, GetUiLanguage());
}

std::string GetResourceString(int id, UiLanguage variant) {
    for (const Entry& e : kTable) {
        if (e.id != id) {
            continue;
        }
        if (variant != UiLanguage::English && e.chinese) {
            return e.chinese;
        }
        return e.english;
    }
    return {};
}

} // namespace quorlen
