#pragma once
// The about box: the program's build time and the operator's support tools - the device information list,
// the device's configuration folder, the update log and, in the Simplified Chinese layout, the device's
// running-state dump.
#include <QDialog>
#include <functional>

class QUrl;

namespace quorlen {

class ModelParts;
class AppContext;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The device information it opens reads `context`'s link and lists.
    explicit CAboutDlg(AppContext& context, QWidget* parent = nullptr);

    // Opens a folder or file with the desktop's default handler; tests install their own.
    using UrlOpener = std::function<bool(const QUrl&)>;
    // Returns the previous opener; null restores the desktop's.
    static UrlOpener SetUrlOpener(UrlOpener opener);

private:
    void onOpenConfigFolder();
    void onUpdateLog();
    void onRunState();

    ModelParts& m_parts;
};

} // namespace quorlen
