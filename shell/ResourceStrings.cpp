/*
 * Maps numeric text ids to their texts through one constant table that is scanned on every call. A
 * lookup falls back from the traditional text to the Chinese text, and from there to the English
 * text. That fallback lets each row spell out only the variants that differ.
 */
#include "shell/ResourceStrings.h"

namespace quorlen {

namespace {

struct Entry {
    int id;
    const char* english;
    const char* chinese;               // null: the English text serves every variant
    const char* traditional = nullptr; // null: the Chinese text serves the traditional variant too
};

// Lookup stops at the first row whose id matches, so a later row with the same id would never be
// returned. Each id must therefore appear once; named constants and bare numbers share one id
// space.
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
    {102, "System Card", "系统卡", "系統卡"},
    {103, "Input Card", "输入卡", "輸入卡"},
    {106, "output card", "输出卡", "輸出卡"},
    {107, "IP PreviewCard", "IP预监卡", "IP預監卡"},
    {110, "Audio Card", "音频卡", "音訊卡"},
    {111, "error Card", "故障卡", "故障卡"},
    {112, "No", "编号", "編號"},
    {113, "Date Time", "日期时间", "日期時間"},
    {114, "init Status", "初始状态", "初始狀態"},
    {115, "function Code", "功能码", "功能碼"},
    {116, "FPGA Load", "FPGA加载", "FPGA載入"},
    {117, "FPGA And Soft Driver", "FPGA与软件驱动", "FPGA與軟體驅動"},
    {118, "DDR Init", "DDR初始化", "DDR初始化"},
    {119, "chip", "芯片", "晶片"},
    {120, "run status", "运行状态", "執行狀態"},
    {121, "Solt", "槽位", "槽位"},
    {223, "temperature", "温度", "溫度"},
    {224, "unKnown", "未知", "未知"},
    // The subtitle dialog's messages.
    {125, "Update Success!", nullptr},
    {126, "Set Success!", nullptr},
    {127, "Please Choose Font!", nullptr},
    {129, "Please Input Text!", nullptr},
    {131, "Setting ,Enter ESC Cancel!", nullptr},
    {61204, "3D syn Card", "3D同步卡", "3D同步卡"},
    {61205, "sync", "同步", "同步"},
    {61206, "async", "异步", "非同步"},
};

} // namespace

// Reads the current variant on each call, so a change of variant shows in the next lookup with no
// cached text to clear.
std::string GetResourceString(int id) {
    return GetResourceString(id, GetUiLanguage());
}

// Example: for id 112 the traditional variant gets "編號", any other non-English variant gets "编号"
// and English gets "No". For id 125, which has no Chinese text, every variant gets the English
// text.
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
