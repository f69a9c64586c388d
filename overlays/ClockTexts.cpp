/*
 * Supplies the clock dialogs' fixed texts in Chinese or English, chosen by ClockTextsInChinese
 * from the login's interface language or, for the default choice, from the locale environment
 * variables.
 */
#include "overlays/ClockTexts.h"

#include <cstdlib>

#include "shell/UiLanguage.h"

namespace quorlen {

namespace {

// Both lists are built on each call and the chosen one is returned; an entry's position is the
// setting value it names.
std::vector<std::string> pick(bool chinese, std::vector<std::string> zh, std::vector<std::string> en) {
    return chinese ? zh : en;
}

} // namespace

bool ClockTextsInChinese(UiLanguage form) {
    // The login sets the interface language for English and Traditional Chinese; the default choice
    // leaves the session's language in charge.
    switch (form) {
    case UiLanguage::English:
        return false;
    case UiLanguage::TraditionalChinese:
        return true;
    case UiLanguage::Default:
        break;
    }
    // The first of these that is set decides, as for every program of the session.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            // The prefix test reads for example zh_TW.UTF-8 as Chinese and en_US.UTF-8 as English;
            // an empty variable is passed over for the next one.
            return std::string(value).rfind("zh", 0) == 0;
        }
    }
    // When none of the three variables is set, the texts are English.
    return false;
}

// The Chinese and English maps use the same ids, 1 to 8.
std::map<int, std::string> ClockTimeZoneNames(bool chinese) {
    if (chinese) {
        return {{1, "北京"},   {2, "纽约"}, {3, "伦敦"}, {4, "巴黎"},
                {5, "莫斯科"}, {6, "悉尼"}, {7, "东京"}, {8, "曼谷"}};
    }
    return {{1, "Beijing"}, {2, "New York"}, {3, "London"}, {4, "Paris"},
            {5, "Moscow"},  {6, "Sydney"},   {7, "Tokyo"},  {8, "Bangkok"}};
}

std::vector<std::string> ClockDisplayEntries(bool chinese) {
    return pick(chinese, {"不显示", "仅显示时钟部分", "仅显示数字时间部分", "两者同时显示"},
                {"Do not show", "Show only clock section", "Show only digital time part", "Display both"});
}

std::vector<std::string> ClockTabCaptions(bool chinese) {
    return pick(chinese, {"时钟图像", "时钟文本"}, {"Clock image", "Clock text"});
}

std::vector<std::string> ClockImageBackTransparencyEntries(bool chinese) {
    return pick(chinese, {"透明", "不透明"}, {"Transparency", "No Transparency"});
}

std::vector<std::string> ClockImageTransparencyEntries(bool chinese) {
    return pick(chinese, {"不透明", "半透明", "透明"}, {"No Transparency", "Translucent", "Transparency"});
}

std::vector<std::string> ClockTextFormatEntries(bool chinese) {
    return pick(chinese,
                {"短格式", "中文长格式24时制", "中文长格式12时制", "英文长格式24时制", "英文短格式12时制"},
                {"Short format", "Chinese long format 24 hours", "Chinese long format 12 hours",
                 "English long format 24 hours", "English short format 12 hours"});
}

std::vector<std::string> ClockTextBackTransparencyEntries(bool chinese) {
    return pick(chinese, {"透明", "不透明"}, {"Transparent", "opaque"});
}

std::vector<std::string> ClockTextTransparencyEntries(bool chinese) {
    return pick(chinese, {"不透明", "半透明", "透明"}, {"opaque", "translucent", "Transparent"});
}

// Reads GetUiLanguage directly, so only English gives the English text; every other language,
// Default included, gives the Chinese text whatever the locale.
std::string ClockSetSuccessText() {
    return GetUiLanguage() == UiLanguage::English ? "Set Success!" : "设置成功!";
}

} // namespace quorlen
