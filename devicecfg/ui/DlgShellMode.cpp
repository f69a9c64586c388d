/*
 * Builds the file batch dialog on a BatchSession and relays its run. The constructor gives the
 * session a new list and registers callbacks for logged lines and for the end of a run; the
 * destructor removes them and stops the session. Browse reads a chosen file into the list through
 * ChooseFile. The start button starts or stops the run, and its caption follows the state. Log
 * texts arrive in batches and are turned into bounded lines appended to the read-only view.
 */
#include "devicecfg/ui/DlgShellMode.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "devicecfg/BatchSession.h"
#include "platform/TextCodec.h"
#include "widgets/DialogButton.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

const PackSection lang{"DlgShellMode"};

} // namespace

CDlgShellMode::CDlgShellMode(BatchSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    // Each opening starts from an empty list; files chosen in an earlier opening are not kept.
    m_session.NewList();
    setWindowTitle(lang("strFilebatch"));
    auto* label = new QLabel(lang("strBatchprocessing"), this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("path"));
    m_path->setReadOnly(true);
    auto* browse = NewDialogButton(QStringLiteral("..."), "browse", this);
    m_start = NewDialogButton(lang("strStartExecute"), "start", this);
    // The template's close button carries the "stop execute" text; closing stops a run too.
    auto* close = NewDialogButton(lang("strEndExecute"), "close", this);
    m_lines = new QPlainTextEdit(this);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setReadOnly(true);
    m_lines->setMaximumBlockCount(kShownLines);
    connect(browse, &QPushButton::clicked, this, &CDlgShellMode::OnBnClickedBrowse);
    connect(m_start, &QPushButton::clicked, this, &CDlgShellMode::OnBnClickedStart);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label);
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(m_lines, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    // Registered after every widget exists, because the callbacks reach m_lines and m_start.
    m_session.SetListener({.lines = [this](const std::vector<std::string>& texts) { showTexts(texts); },
                           .finished = [this] { OnBatchFinished(); }});
}

CDlgShellMode::~CDlgShellMode() {
    // The listener goes before the stop, so nothing the stopping run reports reaches a dialog
    // being destroyed.
    m_session.ClearListener();
    m_session.Stop();
}

void CDlgShellMode::OnBnClickedBrowse() {
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("(*.txt)"));
    dialog.setObjectName(QStringLiteral("batchFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // Several files may be picked; the one named by the dialog's path is read.
    ChooseFile(std::filesystem::path(dialog.selectedFiles().front().toStdString()));
}

void CDlgShellMode::ChooseFile(const std::filesystem::path& path) {
    const BatchChoice choice = m_session.AppendFile(path);
    if (choice.notice) {
        PresentNotice(*choice.notice);
    }
    // A notice is shown whenever the session gives one; the path field changes only when the file
    // was appended.
    if (choice.appended) {
        m_path->setText(QString::fromStdString(path.string()));
    }
}

void CDlgShellMode::OnBnClickedStart() {
    // With no list from the session the button does nothing.
    if (m_session.List() == nullptr) {
        return;
    }
    if (!m_session.Running()) {
        // The caption reads "stop" before Start is asked, and goes back to "start" if Start
        // refuses.
        showStartText(true);
        if (!m_session.Start()) {
            showStartText(false);
        }
        return;
    }
    showStartText(false);
    m_session.Stop();
}

void CDlgShellMode::OnBatchFinished() {
    showStartText(false);
}

void CDlgShellMode::showTexts(const std::vector<std::string>& texts) {
    QString shown;
    bool first = true;
    for (const std::string& text : texts) {
        // Each text arrives GBK-encoded as the log holds it; carriage returns are dropped and one
        // trailing newline removed, so "a\r\nb\r\n" gives the two lines a and b.
        QString lines = QString::fromStdString(GbkToUtf8(text));
        lines.remove(QLatin1Char('\r'));
        if (lines.endsWith(QLatin1Char('\n'))) {
            lines.chop(1);
        }
        for (QStringView line : QStringView(lines).split(QLatin1Char('\n'))) {
            // All lines of all texts are joined by newlines into one string and appended once; an
            // empty text still yields one empty line.
            if (!first) {
                shown += QLatin1Char('\n');
            }
            first = false;
            if (line.size() <= kShownLineChars) {
                shown += line;
                continue;
            }
            // Example: a 350-character line keeps its first 300 characters plus an ellipsis; if
            // the 300th is the first half of a surrogate pair, only 299 are kept.
            qsizetype kept = kShownLineChars;
            if (line.at(kept - 1).isHighSurrogate()) {
                --kept; // not half a character
            }
            shown += line.first(kept);
            shown += QChar(0x2026);
        }
    }
    // An empty batch appends nothing.
    if (!first) {
        m_lines->appendPlainText(shown);
    }
}

void CDlgShellMode::showStartText(bool running) {
    m_start->setText(lang(running ? "strEndExecute" : "strStartExecute"));
}

bool RunDlgShellMode(BatchSession& session, QWidget* parent) {
    CDlgShellMode dialog(session, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quorlen
