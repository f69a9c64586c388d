#include "shell/ResourceStrings.h"

namespace quorlen {

namespace {

struct Entry {
    int id;
    const char* english;
    const char* chinese;               // null: the English text serves every variant
    const char* traditional = nullptr; // null: the Chinese text serves the traditional variant too
};

constexpr Entry kTable[] = {
    {109, "All signl not support logo!", nullptr},
    {kIdsOverTemperature, "Current equipment temperature is too high!", nullptr},
    {kIdsOverTemperatureClear, "The current temperature is too high. Clear the prompt,restart device!",
     nullptr},
    // The table has this text in Chinese only; every variant shows it.
    {kIdsNoDeviceLinked, "未连接设备！", nullptr},
    {kIdsAppName, "Quorlen Management and Control Software", "拼接处理器控制程序", "拼接處理器控制程式"},
    {kIdsScreenNoOutput, "Output Port:None", nullptr},
    {kIdsScreenOutputPort, "output port", nullptr},
    // The device information list's tabs, columns and values.
    {102, "System Card", nullptr},
    {103, "Input Card", nullptr},
    {106, "output card", nullptr},
    {107, "IP PreviewCard", nullptr},
    {110, "Audio Card", nullptr},
    {111, "error Card", nullptr},
    {112, "No", nullptr},
    {113, "Date Time", nullptr},
    {114, "init Status", nullptr},
    {115, "function Code", nullptr},
    {116, "FPGA Load", nullptr},
    {117, "FPGA And Soft Driver", nullptr},
    {118, "DDR Init", nullptr},
    {119, "chip", nullptr},
    {120, "run status", nullptr},
    {121, "Solt", nullptr},
    {223, "temperature", nullptr},
    {224, "unKnown", nullptr},
    // The subtitle dialog's messages.
    {125, "Update Success!", nullptr},
    {126, "Set Success!", nullptr},
    {127, "Please Choose Font!", nullptr},
    {129, "Please Input Text!", nullptr},
    {131, "Setting ,Enter ESC Cancel!", nullptr},
    {61204, "3D syn Card", nullptr},
    {61205, "sync", nullptr},
    {61206, "async", nullptr},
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
        if (variant == UiLanguage::TraditionalChinese && e.traditional) {
            return e.traditional;
        }
        if (variant != UiLanguage::English && e.chinese) {
            return e.chinese;
        }
        return e.english;
    }
    return {};
}

} // namespace quorlen
