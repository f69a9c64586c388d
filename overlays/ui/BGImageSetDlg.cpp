/*
 * Edits, per wall and base-map slot, a table of picture files with their X and Y placement and
 * read-only sizes, kept in the application data as five parallel text lists, and drives the device
 * through the link. Every list edit ends in StoreList, and a change of wall or slot refills the
 * table through loadList and then rereads the device's display state. Short link calls go through
 * CallLink with replies landing on m_calls. The store and the upload instead run as background
 * jobs while this thread shows a busy popup, and the upload reports progress back through the GUI
 * thread.
 */
#include "overlays/ui/BGImageSetDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "base/LangText.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "model/InitialManager.h"
#include "overlays/MyTool.h"
#include "overlays/ui/PictureLoad.h"
#include "platform/BackgroundJob.h"
#include "platform/Workers.h"
#include "shell/AppData.h"
#include "widgets/JobLoop.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Number of walls the wall combo offers, shown as 1 to 6 while their index runs 0 to 5.
constexpr int kWallCount = 6;
// Table column indexes; kColumns is also the column count and the size of the per-column arrays
// below.
enum Column { kPath, kX, kY, kWidth, kHeight, kColumns };

const PackSection lang{"BgImageSet"};

// X and Y take digits only; the size columns are shown, not edited.
class DigitsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Installed for every column, but only X and Y cells carry the editable flag, so only they get
    // an editor. A QLineEdit editor gets a validator accepting any run of digits, empty included,
    // so a cleared cell reads back as 0 in Rows.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        }
        return editor;
    }
};

// Every item is selectable and enabled, and editable only when asked; the path and size columns
// pass false.
QTableWidgetItem* cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable) {
        flags |= Qt::ItemIsEditable;
    }
    item->setFlags(flags);
    return item;
}

// Item i of a stored list, or empty text when the list is shorter, so uneven lists show blanks
// instead of reading past the end.
QString valueAt(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? QString::fromStdString(list[i]) : QString();
}

} // namespace

// The default opener hands URLs to the desktop; SetOpener can replace it.
CBGImageSetDlg::CBGImageSetDlg(Parts parts, QWidget* parent)
    : QDialog(parent), m_parts(std::move(parts)),
      m_open([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setWindowTitle(TemplateText("Background setting", "底图设置", "底圖設定"));
    buildWidgets();
    m_gate = new CReadingGate(this);
    // Both combos are filled, and the first load and display read done, before the signals below
    // are connected, so filling them, which moves the index off -1, triggers no second load.
    for (int wall = 1; wall <= kWallCount; ++wall) {
        m_wall->addItem(lang("strScreen") + QString::number(wall));
    }
    m_wall->setCurrentIndex(0);
    m_baseMap->addItem(lang("strBg1"));
    m_baseMap->setCurrentIndex(0);
    // true: if the stored lists for the first wall and slot differ in length, the table opens
    // empty instead of padded.
    loadList(true);
    m_progress->setRange(0, kBaseMapProgressMax);
    readDisplayState();

    // A wall or slot change reloads without the length check, padding short lists with blanks,
    // then rereads what the device shows.
    const auto changed = [this] {
        loadList(false);
        readDisplayState();
    };
    connect(m_wall, &QComboBox::currentIndexChanged, this, changed);
    connect(m_baseMap, &QComboBox::currentIndexChanged, this, changed);
}

void CBGImageSetDlg::buildWidgets() {
    m_wall = new QComboBox(this);
    m_wall->setObjectName(QStringLiteral("wall"));
    m_baseMap = new QComboBox(this);
    m_baseMap->setObjectName(QStringLiteral("baseMap"));

    m_files = new QTableWidget(0, kColumns, this);
    m_files->setObjectName(QStringLiteral("files"));
    m_files->setHorizontalHeaderLabels(
        {lang("strFile"), lang("strXPos"), lang("strYPos"), lang("strBgWidth"), lang("strBgHeight")});
    const int widths[kColumns] = {120, 50, 50, 50, 50};
    for (int c = 0; c < kColumns; ++c) {
        m_files->setColumnWidth(c, widths[c]);
    }
    QFont font = m_files->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_files->setFont(font);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setItemDelegate(new DigitsDelegate(m_files));
    // Double-clicking a path cell does not edit it but opens its folder through openFileFolder; on
    // X or Y it starts an edit.
    m_files->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(m_files, &QTableWidget::cellDoubleClicked, this, &CBGImageSetDlg::openFileFolder);
    // Double-clicking any header section opens the picture of the first selected row, whichever
    // section it was.
    connect(m_files->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int) { openSelectedPicture(); });

    // Every button is non-auto-default, so Enter never clicks one.
    auto button = [this](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* add = button("add", TemplateText("Add a basemap file", "添加底图文件", "新增底圖檔案"),
                              [this] { AddFiles(); });
    QPushButton* clear = button("clear", TemplateText("clear", "清空", "清空"), [this] {
        // Clearing empties the table and then stores five empty lists for this wall and slot.
        m_files->setRowCount(0);
        StoreList();
    });
    QPushButton* remove = button("delete", TemplateText("delete", "删除", "刪除"), [this] {
        const QModelIndexList selected = m_files->selectionModel()->selectedRows();
        std::vector<int> rows;
        for (const QModelIndex& index : selected) {
            rows.push_back(index.row());
        }
        // Rows go highest first so each removal leaves the indexes still to remove in place: with
        // rows 1 and 3 selected, removing 1 first would move 3 to 2 and delete the wrong row.
        std::sort(rows.rbegin(), rows.rend());
        for (const int row : rows) {
            m_files->removeRow(row);
        }
        StoreList();
    });
    QPushButton* set = button("set", TemplateText("set", "设置", "設定"), [this] {
        // The table is stored first so the application data holds the edits just made.
        StoreList();
        m_progress->setValue(0);
        UploadSelectedImages();
    });
    QPushButton* clearDevice = button(
        "clearDevice", TemplateText("Clear basemap file", "清除底图", "清除底圖"), [this] { ClearDevice(); });
    QPushButton* save = button("save", TemplateText("save to device", "固化到设备", "固化到裝置"),
                               [this] { SaveToDevice(); });

    m_show1 = new QRadioButton(TemplateText("Base map1", "底图1", "底圖1"), this);
    m_show1->setObjectName(QStringLiteral("show1"));
    m_show2 = new QRadioButton(TemplateText("Base map2", "底图2", "底圖2"), this);
    m_show2->setObjectName(QStringLiteral("show2"));
    m_hide = new QRadioButton(TemplateText("not show", "不显示", "不顯示"), this);
    m_hide->setObjectName(QStringLiteral("hide"));
    auto* group = new QButtonGroup(this);
    // These ids are what showBaseMap receives: 1 and 2 for the two base maps, 0 for not showing.
    group->addButton(m_show1, 1);
    group->addButton(m_show2, 2);
    group->addButton(m_hide, 0);
    connect(group, &QButtonGroup::idClicked, this, [this](int which) { showBaseMap(which); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_wall);
    top->addWidget(m_baseMap);
    layout->addLayout(top);
    layout->addWidget(m_files);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {add, clear, remove, set, clearDevice}) {
        listButtons->addWidget(b);
    }
    layout->addLayout(listButtons);
    auto* display = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_show1, m_show2, m_hide, save}) {
        display->addWidget(w);
    }
    layout->addLayout(display);
    layout->addWidget(m_progress);
}

// Wall index from 0; an empty combo's -1 reads as wall 0.
int CBGImageSetDlg::Wall() const {
    return std::max(0, m_wall->currentIndex());
}

// Slot number from 1; the constructor adds one entry, so it is 1 there, and an empty combo also
// gives 1.
int CBGImageSetDlg::BaseMapNumber() const {
    return std::max(0, m_baseMap->currentIndex()) + 1;
}

// One record per row as the table stands; a missing item counts as empty text and non-numeric text
// becomes 0, so a blank X reads as 0.
std::vector<BaseMapRow> CBGImageSetDlg::Rows() const {
    std::vector<BaseMapRow> rows;
    for (int r = 0; r < m_files->rowCount(); ++r) {
        const auto text = [&](int c) {
            const QTableWidgetItem* item = m_files->item(r, c);
            return item != nullptr ? item->text() : QString();
        };
        rows.push_back(BaseMapRow{text(kPath).toStdString(), text(kX).toInt(), text(kY).toInt(),
                                  text(kWidth).toInt(), text(kHeight).toInt()});
    }
    return rows;
}

// Appends one row; emptyPosition leaves X and Y blank instead of writing the row's numbers.
void CBGImageSetDlg::addRow(const BaseMapRow& row, bool emptyPosition) {
    const int r = m_files->rowCount();
    m_files->insertRow(r);
    m_files->setItem(r, kPath, cell(QString::fromStdString(row.path), false));
    m_files->setItem(r, kX, cell(emptyPosition ? QString() : QString::number(row.x), true));
    m_files->setItem(r, kY, cell(emptyPosition ? QString() : QString::number(row.y), true));
    m_files->setItem(r, kWidth, cell(QString::number(row.width), false));
    m_files->setItem(r, kHeight, cell(QString::number(row.height), false));
}

void CBGImageSetDlg::loadList(bool requireEqualLengths) {
    m_files->setRowCount(0);
    // The stored lists index slots from 0.
    const int slot = BaseMapNumber() - 1;
    const int wall = Wall();
    const CAppData& data = m_parts.appData;
    const auto paths = data.GetBgPaths(slot, wall);
    const auto xs = data.GetBgStartX(slot, wall);
    const auto ys = data.GetBgStartY(slot, wall);
    const auto widths = data.GetBgWidth(slot, wall);
    const auto heights = data.GetBgHeight(slot, wall);
    // Under the check, a length mismatch returns with the table already cleared, so nothing of
    // that wall and slot is shown.
    if (requireEqualLengths && (xs.size() != paths.size() || ys.size() != paths.size() ||
                                widths.size() != paths.size() || heights.size() != paths.size())) {
        return;
    }
    // The paths decide the row count: extra entries in the other lists are dropped, missing ones
    // show blank.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const int r = m_files->rowCount();
        m_files->insertRow(r);
        m_files->setItem(r, kPath, cell(QString::fromStdString(paths[i]), false));
        m_files->setItem(r, kX, cell(valueAt(xs, i), true));
        m_files->setItem(r, kY, cell(valueAt(ys, i), true));
        m_files->setItem(r, kWidth, cell(valueAt(widths, i), false));
        m_files->setItem(r, kHeight, cell(valueAt(heights, i), false));
    }
}

void CBGImageSetDlg::StoreList() {
    // One text list per column, each as long as the table, passed in the path, X, Y, width, height
    // order SetBgInfo takes around slot and wall.
    std::vector<std::string> columns[kColumns];
    for (int r = 0; r < m_files->rowCount(); ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const QTableWidgetItem* item = m_files->item(r, c);
            columns[c].push_back(item != nullptr ? item->text().toStdString() : std::string());
        }
    }
    m_parts.appData.SetBgInfo(columns[kPath], BaseMapNumber() - 1, Wall(), columns[kX], columns[kY],
                              columns[kWidth], columns[kHeight]);
}

void CBGImageSetDlg::AddFiles() {
    // A chooser set by SetFileChooser replaces the open-file dialog.
    const QStringList files =
        m_chooseFiles
            ? m_chooseFiles(this)
            : QFileDialog::getOpenFileNames(this, QString(), QString(),
                                            TemplateText("Pictures (*.bmp *.jpg *.jpeg *.png);;All files (*)",
                                                         "图片 (*.bmp *.jpg *.jpeg *.png);;所有文件 (*)",
                                                         "圖片 (*.bmp *.jpg *.jpeg *.png);;所有檔案 (*)"));
    if (!files.isEmpty()) {
        std::optional<BaseMapRow> last;
        // The current last row, if any, goes to PlaceBaseMaps so the new files are placed after
        // it.
        if (m_files->rowCount() > 0) {
            last = Rows().back();
        }
        // Read off the GUI thread: a pipe or a stalled share among the files must not freeze the window.
        const auto sizes = ReadPictureSizesInBackground(files);
        // A read that yields nothing returns here, before StoreList, leaving table and stored
        // lists as they were.
        if (!sizes) {
            return;
        }
        std::vector<BaseMapPicture> pictures;
        std::optional<Notice> refused; // the first file the program will not read, and why
        for (qsizetype i = 0; i < files.size(); ++i) {
            const PictureSizeRead& read = (*sizes)[static_cast<std::size_t>(i)];
            const std::optional<QSize>& size = read.size;
            // A picture whose size was not read still gets a row, sized 0 by 0.
            pictures.push_back({files[i].toStdString(), size ? size->width() : 0, size ? size->height() : 0});
            // Only the first refusal is kept, with that file's path appended; later refusals are
            // left out of the notice.
            if (!refused) {
                refused = NoticeOfRefusal(read.refusal, kBaseMapCaption);
                if (refused) {
                    refused->With("\n" + files[i].toStdString());
                }
            }
        }
        // Without a layout source the wall width passed on is 0.
        const std::int32_t wallWidth = m_parts.layoutOf ? m_parts.layoutOf(Wall()).nTotalWidth : 0;
        for (const BaseMapRow& row : PlaceBaseMaps(last, wallWidth, pictures)) {
            addRow(row, false);
        }
        if (refused) {
            PresentNotice(*refused);
        }
    }
    // Also reached when no file was chosen, storing the table unchanged.
    StoreList();
}

void CBGImageSetDlg::readDisplayState() {
    const int number = BaseMapNumber();
    const int wall = Wall();
    // Expect comes before the call and Arrived runs on every reply, a cancelled one included, so
    // the gate's wait always ends.
    m_gate->Expect();
    CallLink<std::optional<int>>(
        m_parts.link.Calls(), m_calls, "GBGP",
        [number, wall](CCommunicateManager& link) { return ReadBaseMapDisplay(link, number, wall); },
        [this](const LinkReply<std::optional<int>>& reply) {
            m_gate->Arrived();
            // A cancelled call or an empty answer leaves the radio buttons as they were.
            if (reply.Cancelled() || !reply.Value()) {
                return;
            }
            (*reply.Value() == 1 ? m_show1 : m_hide)->setChecked(true);
        });
}

void CBGImageSetDlg::showBaseMap(int which) {
    const int wall = Wall();
    // The reply carries nothing to act on; the device call's outcome is not checked here.
    CallLink<bool>(
        m_parts.link.Calls(), m_calls, "SBGI",
        [which, wall](CCommunicateManager& link) {
            ShowBaseMap(link, which, wall);
            return true;
        },
        [](const LinkReply<bool>&) {});
}

void CBGImageSetDlg::ClearDevice() {
    const int wall = Wall();
    CallLink<bool>(
        m_parts.link.Calls(), m_calls, "CLBG",
        [wall](CCommunicateManager& link) { return ClearBaseMap(link, wall); },
        [this](const LinkReply<bool>& reply) {
            // A call dropped by a disconnect did not clear the device either.
            const bool cleared = !reply.Cancelled() && reply.Value();
            notify(QString::fromUtf8(cleared ? kBaseMapCleared : kBaseMapNotCleared));
        });
}

void CBGImageSetDlg::SaveToDevice() {
    const int number = BaseMapNumber();
    const int wall = Wall();
    CInitialManager& runner = m_parts.runner;
    // The runner's task shows "Saveing image data ..." for as long as the busy code stays set, then closes
    // its popup and ends itself. The popup runs modally on this thread, so the code is reset by the
    // worker: this thread only gets back here once the popup is down.
    runner.SetTask(CInitialManager::kTaskSaveImage);
    runner.SetBusyOperation(1);
    runner.RunTask(false);
    BackgroundJob job("base-map store");
    // Copied out so the worker reads no member of the dialog.
    const std::chrono::milliseconds settle = m_storeSettle;
    CCommunicateManager& link = m_parts.link;
    const std::optional<bool> stored =
        RunJobWhileHandlingEvents<bool>(job, [&link, &runner, number, wall, settle](JobControl& c) {
            const bool ok = StoreBaseMap(link, number, wall);
            // The settle wait comes after the device answered and before the busy code is cleared,
            // which keeps the popup up that long: ten seconds with the default 10000 ms.
            c.Pause(settle);
            runner.SetBusyOperation(0);
            return ok;
        });
    // A job that returned no value counts as not stored.
    notify(QString::fromUtf8(stored.value_or(false) ? kBaseMapStored : kBaseMapNotStored));
}

void CBGImageSetDlg::UploadSelectedImages() {
    const std::vector<BaseMapRow> rows = Rows();
    // An empty table sends nothing and only says so.
    if (rows.empty()) {
        notify(QString::fromUtf8(kBaseMapNoRows));
        return;
    }
    const int number = BaseMapNumber();
    const int wall = Wall();
    CAyncSendQueue& queue = m_parts.link.SendQueue();
    BackgroundJob job("base-map upload");
    job.SetPopup(kBaseMapBusyText);
    // The popup runs on this thread while the worker converts and queues; Escape cancels the job, which
    // then ends alone: it owns its rows, and its progress reaches the bar only while the bar lives.
    const std::optional<BaseMapUploadResult> result = job.Run<BaseMapUploadResult>(
        [rows, &queue, bar = QPointer<QProgressBar>(m_progress), number, wall](JobControl& c) {
            BaseMapUploadControl control;
            // Copies the job's cancel and pause callbacks into the base part of the base-map
            // control, then adds the progress callback.
            static_cast<UploadControl&>(control) = UploadControlOfJob(c, queue);
            control.progress = [bar](int value) {
                // Progress comes from the worker thread, so each value is posted to the GUI
                // thread, and the QPointer drops it once the bar is destroyed.
                PostToGuiThread([bar, value] {
                    if (bar) {
                        bar->setValue(value);
                    }
                });
            };
            return UploadBaseMapRows(rows, number, wall, queue, control);
        });
    if (!result) {
        // Escape left the upload behind: it stops before its next frame. A quit says nothing.
        if (!IsClosing()) {
            notify(QString::fromStdString(BaseMapUploadNotice(BaseMapUploadResult::Interrupted)),
                   QString::fromUtf8(kBaseMapCaption));
        }
        return;
    }
    // Only an unreadable result hides the progress bar.
    if (*result == BaseMapUploadResult::Unreadable) {
        m_progress->hide();
    }
    setFocus();
    notify(QString::fromStdString(BaseMapUploadNotice(*result)), QString::fromUtf8(kBaseMapCaption));
}

void CBGImageSetDlg::openFileFolder(int row, int column) {
    // Only the path column opens anything.
    if (column != kPath) {
        return;
    }
    const QTableWidgetItem* item = m_files->item(row, kPath);
    // A row without a path opens nothing.
    if (item == nullptr || item->text().isEmpty()) {
        return;
    }
    // The folder opens in the desktop's file manager; nothing from the list is run.
    m_open(QUrl::fromLocalFile(QFileInfo(item->text()).absolutePath()));
}

void CBGImageSetDlg::openSelectedPicture() {
    const QModelIndexList selected = m_files->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    // With several rows selected, only the first counts.
    const QTableWidgetItem* item = m_files->item(selected.first().row(), kPath);
    if (item == nullptr) {
        return;
    }
    // Only a file whose content is a picture is handed to the desktop.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(item->text(), QMimeDatabase::MatchContent);
    // The path must be a regular file and its content, not just its name, must be of an image
    // type; a folder or a renamed text file is refused.
    if (!QFileInfo(item->text()).isFile() || !type.name().startsWith(QStringLiteral("image/"))) {
        return;
    }
    m_open(QUrl::fromLocalFile(item->text()));
}

void CBGImageSetDlg::notify(const QString& text, const QString& caption) {
    PresentNotice(Notice(text.toStdString(), caption.toStdString()));
}

void CBGImageSetDlg::closeEvent(QCloseEvent* event) {
    // Closing the window stores the table first, so edits survive without pressing a button.
    StoreList();
    event->accept();
    // Result code 5 is not QDialog::Accepted, so exec reports the dialog as not accepted.
    done(5);
}

void CBGImageSetDlg::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Escape are swallowed so no default button and no reject reacts to them;
    // other keys get the usual handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen
