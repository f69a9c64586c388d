/*
 * Edits a copy of the front matrix data passed to the constructor. The editable parts are the
 * input count, the matrix link and the wiring text; the count can be stepped by the arrow buttons
 * or by the Up and Down keys. Stepping reads the count through CPreMatrixData and clamps it. Save
 * copies the edits into the copy, rebuilds the input names, writes the file, and then closes the
 * dialog with accept even when writing failed, so the copy keeps the edits either way.
 */
#include "matrix/ui/PreMatrxiConfigDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// The wiring is kept with CR LF between lines; the editor works with LF.
QString toEditor(const std::string& stored) {
    // Only CR LF pairs are changed: "a=1\r\nb=2" becomes "a=1\nb=2", while a lone CR stays as it
    // is.
    return QString::fromStdString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string fromEditor(const QString& text) {
    QString stored = text;
    // The first pass turns any CR LF already in the text back into LF, so the second pass cannot
    // double it: "a\r\nb" goes to "a\nb" and then to "a\r\nb", not "a\r\r\nb".
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return stored.toStdString();
}

// Up and down arrows step the number in the edit, as its spin buttons do.
class StepKeys : public QObject {
public:
    // Parented to the edit it filters, so it is deleted together with that edit.
    StepKeys(QObject* parent, std::function<void(int)> step) : QObject(parent), m_step(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_step(key == Qt::Key_Up ? 1 : -1);
                // Returning true consumes the key so the edit does not also handle it; every other
                // event goes on to the edit.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_step;
};

} // namespace

CPreMatrxiConfigDlg::CPreMatrxiConfigDlg(const CPreMatrixData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("PreMatrxiConfigDlg"));
    setWindowTitle(QStringLiteral("矩阵配置"));

    auto* settings = new QGroupBox(QStringLiteral("矩阵设置"));
    auto* grid = new QGridLayout(settings);
    m_inputCount = new QLineEdit(QString::fromStdString(m_data.m_inputNum));
    m_inputCount->setObjectName(QStringLiteral("inputCount"));
    m_inputCount->installEventFilter(new StepKeys(m_inputCount, [this](int delta) { step(delta); }));
    auto* up = new QToolButton;
    up->setObjectName(QStringLiteral("inputCountUp"));
    up->setArrowType(Qt::UpArrow);
    // Holding an arrow button repeats its clicked signal, so the count keeps stepping.
    up->setAutoRepeat(true);
    auto* down = new QToolButton;
    down->setObjectName(QStringLiteral("inputCountDown"));
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(up);
    spin->addWidget(down);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_inputCount);
    countRow->addLayout(spin);
    grid->addWidget(new QLabel(QStringLiteral("输入端口数:")), 0, 0);
    grid->addLayout(countRow, 0, 1);

    m_link = new QLineEdit(QString::fromStdString(m_data.m_matrixLink));
    m_link->setObjectName(QStringLiteral("matrixLink"));
    grid->addWidget(new QLabel(QStringLiteral("矩阵链接:")), 1, 0);
    grid->addWidget(m_link, 1, 1);

    // Shown for the operator's notes only; nothing reads it.
    m_template = new QLineEdit;
    m_template->setObjectName(QStringLiteral("switchTemplate"));
    grid->addWidget(new QLabel(QStringLiteral("切换指令模板:")), 2, 0);
    grid->addWidget(m_template, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(X代表输入，Y代表输出)")), 3, 1);

    auto* wiring = new QGroupBox(QStringLiteral("矩阵关联"));
    auto* wiringLayout = new QVBoxLayout(wiring);
    wiringLayout->addWidget(new QLabel(QStringLiteral("每行对应一个关联，格式为:前置out=后置in")));
    m_connects = new QPlainTextEdit(toEditor(m_data.m_matrixConnects));
    m_connects->setObjectName(QStringLiteral("matrixConnects"));
    m_connects->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_connects->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wiringLayout->addWidget(m_connects);

    auto* save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("saveButton"));
    // As the default button, Enter in the line edits runs Save.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &CPreMatrxiConfigDlg::onSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    // Stretch 1 gives the wiring box all spare height.
    layout->addWidget(wiring, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);
}

// The edit's text is read by CPreMatrixData::InputCount through a scratch object, moved by delta
// and clamped to 0..kMaxInputs. At kMaxInputs Up leaves the value unchanged, and at 0 Down leaves
// it at 0. The text is rewritten as a plain number on every step.
void CPreMatrxiConfigDlg::step(int delta) {
    CPreMatrixData probe;
    probe.m_inputNum = m_inputCount->text().toStdString();
    const int next = std::clamp(probe.InputCount() + delta, 0, CPreMatrixData::kMaxInputs);
    m_inputCount->setText(QString::number(next));
}

void CPreMatrxiConfigDlg::onSave() {
    m_data.m_inputNum = m_inputCount->text().toStdString();
    m_data.m_matrixLink = m_link->text().toStdString();
    m_data.m_matrixConnects = fromEditor(m_connects->toPlainText());
    // Names are made from the new count before Save, so the file written holds names that match
    // it.
    m_data.MakeInputNames();
    if (!m_data.Save()) {
        PresentNotice(
            Notice::FromPack("PreMatrxiConfigDlg", "strNotSaved", "矩阵配置保存失败！", MsgIcon::Warning));
    }
    // Reached whether or not Save succeeded; a failure is only told by the notice above.
    accept();
}

} // namespace quorlen
