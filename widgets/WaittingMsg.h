#pragma once
// The "please wait" popup window: one line of text with animated dots and a turning icon. It exists only
// while a showing is up; QtBusyPopup creates and runs it.
#include <QBasicTimer>
#include <QDialog>
#include <string>

namespace quorlen {

class CWaittingMsg : public QDialog {
    Q_OBJECT
public:
    // End codes of a showing: the dialog's OK and Cancel (Escape) count as ended by the operator.
    static constexpr int kEndOk = 1;
    static constexpr int kEndCancel = 2;
    static constexpr int kEndClosed = 5;

    explicit CWaittingMsg(QWidget* parent = nullptr);

    // Stores the text; it is seen at the next repaint.
    void SetText(const std::string& text);
    std::string GetText() const { return m_text; }
    void ResetAnimation() { m_dotCount = 0; }
    // For the rest of this showing: no dots, icon upright, repainted now.
    void StopAnimation();

    int GetDotCount() const { return m_dotCount; }
    bool IsAnimating() const { return m_animation.isActive(); }
    // The text followed by ".." per animation step.
    QString DisplayText() const;

    static bool EndedByOperator(int endCode) { return endCode == kEndOk || endCode == kEndCancel; }

public slots:
    void accept() override {}
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::string m_text;
    int m_dotCount = 0;
    QBasicTimer m_animation;
};

} // namespace quorlen
