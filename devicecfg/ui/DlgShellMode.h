#pragma once
// "File batch": the operator chooses batch command files, then starts and stops their run against the
// device. The start button toggles between "start execute" and "stop execute"; each request and reply
// the run sends shows below as the log wrote it, a very long line cut short (the log file keeps it whole).
#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quorlen {

class BatchSession;

class CDlgShellMode : public QDialog {
    Q_OBJECT
public:
    // Lines the dialog shows: the oldest go first, so that an endless run keeps its memory bounded.
    static constexpr int kShownLines = 2000;
    // Characters a shown line keeps at most; a longer one ends in an ellipsis after them. Laying out
    // lines of kilobytes on the GUI thread would leave an endless run of them no time for the operator.
    static constexpr int kShownLineChars = 300;

    // Gives the session a new, empty list (an earlier run is stopped and waited for first).
    CDlgShellMode(BatchSession& session, QWidget* parent = nullptr);
    // Stops a run: its worker ends before its next entry.
    ~CDlgShellMode() override;

    // "...": the file dialog, then the chosen file is read.
    void OnBnClickedBrowse();
    // Reads a file into the list, after those chosen before; refused while a run is on.
    void ChooseFile(const std::filesystem::path& path);
    // Start, or stop, a run.
    void OnBnClickedStart();
    // A run did all its passes.
    void OnBatchFinished();

private:
    void showStartText(bool running);
    // Appends the log texts of exchanges in one go, each line bounded as above.
    void showTexts(const std::vector<std::string>& texts);

    BatchSession& m_session;
    QLineEdit* m_path = nullptr;
    QPushButton* m_start = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

// Registered as the frame's batch command: the dialog, modal over `parent`.
bool RunDlgShellMode(BatchSession& session, QWidget* parent);

} // namespace quorlen
