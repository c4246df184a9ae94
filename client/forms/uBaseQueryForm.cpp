/*
 * Builds the common list and report window. From top to bottom it has a toolbar made from a fixed
 * item table, a title panel with a quick filter and display switches, and a splitter holding a
 * hidden tree, the main grid and a hidden image. Below that sit a hidden status panel and a hidden
 * bottom bar. Toolbar actions call handlers that mostly forward to MainGrid; the editing items
 * only write a work-log entry, and descendants add the real work. A refresh travels as a posted
 * custom event that event() turns into the RefreshRequested signal. The constructor does not call
 * FormCreate. FormCreate applies the look, colours the title and builds the bottom buttons from
 * the toolbar. FormActivate runs on the first show only.
 */
#include "uBaseQueryForm.h"

#include "BottomButtons.h"
#include "ExEdit.h"
#include "HelpFiles.h"
#include "PrintButton.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "ToolBarVisibility.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Toolbar items in order: name, caption, image, shown at start, separator before it.
struct TItemDef
{
    const char *name;
    const char *caption;
    const char *image;
    bool shown;
    bool separatorBefore;
};

// The table order is the toolbar order. Only tbFind, tbFiltrate, tbSetup, tbExport, tbPrint,
// tbHelp and tbExit start visible. An empty image means the item gets no icon. Names must stay
// unique, because Item looks actions up by name.
const TItemDef kItems[] = {
    {"tbOpen", "打开", "", false, false},        {"tbSelect", "选择", "", false, false},
    {"tbAdd", "增加", "add", false, false},      {"tbEdit", "修改", "modify", false, false},
    {"tbDel", "删除", "delete", false, false},   {"tbClass", "分类", "classify", false, false},
    {"tbCut", "剪切", "cut", false, false},      {"tbCopy", "复制", "copy", false, false},
    {"tbPaste", "粘贴", "paste", false, false},  {"tbAll", "全部", "", false, false},
    {"tbClear", "清空", "", false, false},       {"tbCommit", "提交", "", false, false},
    {"tbRed", "红冲", "", false, false},         {"tbUnRed", "反红冲", "", false, false},
    {"tbStock", "仓库", "", false, true},        {"tbDistribution", "分布", "", false, false},
    {"tbJob", "批次", "", false, false},         {"tbPrice", "价格", "", false, false},
    {"tbClient", "单位", "", false, false},      {"tbBalance", "对账", "", false, false},
    {"tbNoCheck", "未盘点", "", false, false},   {"tbCheck", "盘点", "", false, false},
    {"tbDetail", "明细账", "", false, false},    {"tbList", "列表", "", false, false},
    {"tbDraft", "草稿", "", false, false},       {"tbConversion", "转换", "", false, false},
    {"tbTaxExport", "航天金穗", "", false, false}, {"tbBillMode", "单据", "", false, false},
    {"tbCompare", "比较", "", false, false},     {"tbMemo", "备忘录", "", false, false},
    {"tbSerialNo", "序列号", "", false, false},  {"tbColorSize", "尺码", "", false, false},
    {"tbUnit", "单位转换", "", false, false},    {"tbAnalyse", "分析", "", false, true},
    {"tbTree", "树型", "", false, false},        {"tbLog", "日志", "", false, false},
    {"tbQuery", "查询", "", false, false},       {"tbGraph", "图形", "", false, false},
    {"tbPicture", "图片", "", false, false},     {"tbDate", "日期", "", false, false},
    {"tbFind", "查找", "find", true, true},      {"tbFiltrate", "过滤", "", true, false},
    {"tbSetup", "配置", "", true, false},        {"tbRefresh", "刷新", "refresh", false, true},
    {"tbSave", "保存", "save", false, false},    {"tbExport", "导出", "", true, true},
    {"tbPrint", "打印", "print", true, false},   {"tbHelp", "帮助", "", true, false},
    {"tbExit", "退出", "exit", true, false},     {"tbSmall", "短信", "", false, false},
};

// Quick buttons start hidden. FormCreate shows only the filter, find and setup ones; the four
// grid-mode buttons stay hidden for descendants to show.
QToolButton *QuickButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setText(hint);
    b->setAutoRaise(true);
    b->hide();
    return b;
}

} // namespace

TfrmBaseQueryForm::TfrmBaseQueryForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    // Closing the window, including through tbExit, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    SetMdiChild(true);
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TBToolbar1 = new QToolBar(QStringLiteral("功能按钮窗口"), this);
    TBToolbar1->setObjectName(QStringLiteral("TBToolbar1"));
    TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(TBToolbar1);
    HideWhileEmpty(TBToolbar1);

    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    layout->addWidget(pnlTitle);
    BuildTitlePanel();

    SplitterTree = new QSplitter(this);
    SplitterTree->setObjectName(QStringLiteral("SplitterTree"));
    TreeView = new QTreeWidget(SplitterTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree stays hidden until tbTreeClick toggles it.
    TreeView->hide();
    MainGrid = new TStringExGrid(SplitterTree);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setToolTip(QStringLiteral("明细数据"));
    MainGrid->SetReadOnly(true);
    MainGrid->SetDrawFooter(true);
    MainGrid->SetCaptionSumCol(1);
    MainGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing
                         | goColMoving | goThumbTracking);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->AutoColWidth = true;
    // Column 0 is the 31-pixel row-number column; descendants set the real column count later.
    MainGrid->SetColCount(2);
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("行号"));
    MainGrid->SetColWidths(0, 31);
    GridImage = new QLabel(SplitterTree);
    GridImage->setObjectName(QStringLiteral("GridImage"));
    GridImage->hide();
    // Index 1 is MainGrid, so extra width goes to the grid while the tree and image keep their
    // sizes.
    SplitterTree->setStretchFactor(1, 1);
    layout->addWidget(SplitterTree, 1);

    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    lblStatus = new QLabel(QStringLiteral("lblStatus"), pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    (new QHBoxLayout(pnlStatus))->addWidget(lblStatus);
    pnlStatus->hide();
    layout->addWidget(pnlStatus);

    pnlButtomBar = new QWidget(this);
    pnlButtomBar->setObjectName(QStringLiteral("pnlButtomBar"));
    pnlButtomBar->setFixedHeight(33);
    pnlButtomBar->hide();
    // The filter relays the bar's resize events to LayOutBottomButtons; see eventFilter.
    pnlButtomBar->installEventFilter(this);
    layout->addWidget(pnlButtomBar);

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    // Called before each print, so every print carries the current operator.
    PrintPopupMenu->OnBeforePrint = [this](TPrintPopupMenu &menu, bool &can) { PrintPopupMenuBeforePrint(menu, can); };
    // DataModule1 can be null, for example when no data module exists; the menu then gets no
    // connection.
    PrintPopupMenu->SotcketConnet = DataModule1 ? DataModule1->ComConnect : nullptr;
    PopupGridExport = new QMenu(this);
    PopupGridExport->setObjectName(QStringLiteral("PopupGridExport"));
    mSaveToDoc = PopupGridExport->addAction(QStringLiteral("导出到Word"), this, &TfrmBaseQueryForm::mSaveToDocClick);
    mSaveToDoc->setObjectName(QStringLiteral("mSaveToDoc"));
    mSaveToExcel = PopupGridExport->addAction(QStringLiteral("导出到Excel"), this, &TfrmBaseQueryForm::mSaveToExcelClick);
    mSaveToExcel->setObjectName(QStringLiteral("mSaveToExcel"));
    mSaveToHTML = PopupGridExport->addAction(QStringLiteral("导出到HTML"), this, &TfrmBaseQueryForm::mSaveToHTMLClick);
    mSaveToHTML->setObjectName(QStringLiteral("mSaveToHTML"));

    TimerTree = new QTimer(this);
    // A 200 ms delay between a tree double click and the grid row restore.
    TimerTree->setInterval(200);
    connect(TimerTree, &QTimer::timeout, this, &TfrmBaseQueryForm::TimerTreeTimer);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &TfrmBaseQueryForm::TreeViewDblClick);
    // Double-clicking any header always allows the column lock.
    MainGrid->OnHeaderDblClick = [](int, bool &allowLock) { allowLock = true; };

    // Runs last because it attaches PopupGridExport and PrintPopupMenu to toolbar items, so both
    // menus must already exist.
    BuildToolbar();
}

void TfrmBaseQueryForm::BuildTitlePanel()
{
    pnlTitle->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(pnlTitle);
    row->setContentsMargins(6, 3, 6, 3);
    imgTitle = new QLabel(pnlTitle);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    lblCaption = new QLabel(pnlTitle);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblSpeedFind = new QLabel(QStringLiteral("快速过滤"), pnlTitle);
    lblSpeedFind->setObjectName(QStringLiteral("lblSpeedFind"));
    edtSpeedFind = new TExEdit(pnlTitle);
    edtSpeedFind->setObjectName(QStringLiteral("edtSpeedFind"));
    edtSpeedFind->setFixedWidth(160);
    sb_qz_Filtrate = QuickButton(pnlTitle, "sb_qz_Filtrate", QStringLiteral("筛选"));
    sb_qz_Find = QuickButton(pnlTitle, "sb_qz_Find", QStringLiteral("定位"));
    sb_qz_Setup = QuickButton(pnlTitle, "sb_qz_Setup", QStringLiteral("列配置"));
    lblCompany = new QLabel(QStringLiteral("选择公司"), pnlTitle);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->hide();
    cbxCompany = new QComboBox(pnlTitle);
    cbxCompany->setObjectName(QStringLiteral("cbxCompany"));
    cbxCompany->hide();
    cbxShowPicture = new QCheckBox(QStringLiteral("点击显示图片"), pnlTitle);
    cbxShowPicture->setObjectName(QStringLiteral("cbxShowPicture"));
    cbxShowPicture->hide();
    sbStandardGrid = QuickButton(pnlTitle, "sbStandardGrid", QStringLiteral("合并数量模式"));
    sbMoreSizeGrid = QuickButton(pnlTitle, "sbMoreSizeGrid", QStringLiteral("尺码多列模式"));
    sbMoreColorGrid = QuickButton(pnlTitle, "sbMoreColorGrid", QStringLiteral("颜色多列模式"));
    sbColorSzieGrid = QuickButton(pnlTitle, "sbColorSzieGrid", QStringLiteral("颜色尺码明细模式"));
    row->addWidget(imgTitle);
    row->addWidget(lblCaption);
    row->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{lblCompany, cbxCompany, cbxShowPicture, sbStandardGrid,
                                                        sbMoreSizeGrid, sbMoreColorGrid, sbColorSzieGrid, lblSpeedFind,
                                                        edtSpeedFind, sb_qz_Filtrate, sb_qz_Find, sb_qz_Setup})
        row->addWidget(w);
    // The quick filter and the display switches serve the screen; printouts leave them out.
    for (QWidget *w : std::initializer_list<QWidget *>{lblCompany, cbxCompany, cbxShowPicture, lblSpeedFind, edtSpeedFind})
        w->setProperty("Tag", 99);
    connect(sb_qz_Filtrate, &QToolButton::clicked, this, &TfrmBaseQueryForm::tbFiltrateClick);
    connect(sb_qz_Find, &QToolButton::clicked, this, &TfrmBaseQueryForm::tbFindClick);
    connect(sb_qz_Setup, &QToolButton::clicked, this, &TfrmBaseQueryForm::tbSetupClick);
    connect(edtSpeedFind, &TExEdit::OnButtonClick, this, &TfrmBaseQueryForm::edtSpeedFindButtonClick);
    // Lets eventFilter catch Enter in the quick filter box.
    edtSpeedFind->installEventFilter(this);
}

void TfrmBaseQueryForm::BuildToolbar()
{
    // A separator is added before the item that asks for one. Icons are set only when the item
    // names an image and DataModule1 exists.
    for (const TItemDef &def : kItems) {
        if (def.separatorBefore)
            TBToolbar1->addSeparator();
        QAction *item = TBToolbar1->addAction(QString::fromUtf8(def.caption));
        item->setObjectName(QLatin1String(def.name));
        item->setVisible(def.shown);
        if (*def.image && DataModule1)
            item->setIcon(DataModule1->ImageList->Image(QLatin1String(def.image)));
    }
    // These names must match kItems entries exactly; Item returns nullptr for any other name.
    tbFind = Item(QStringLiteral("tbFind"));
    tbFiltrate = Item(QStringLiteral("tbFiltrate"));
    tbSetup = Item(QStringLiteral("tbSetup"));
    tbExport = Item(QStringLiteral("tbExport"));
    tbPrint = Item(QStringLiteral("tbPrint"));
    tbHelp = Item(QStringLiteral("tbHelp"));
    tbExit = Item(QStringLiteral("tbExit"));
    tbOpen = Item(QStringLiteral("tbOpen"));
    tbSelect = Item(QStringLiteral("tbSelect"));
    tbAdd = Item(QStringLiteral("tbAdd"));
    tbEdit = Item(QStringLiteral("tbEdit"));
    tbDel = Item(QStringLiteral("tbDel"));
    tbClass = Item(QStringLiteral("tbClass"));
    tbCut = Item(QStringLiteral("tbCut"));
    tbCopy = Item(QStringLiteral("tbCopy"));
    tbPaste = Item(QStringLiteral("tbPaste"));
    tbRefresh = Item(QStringLiteral("tbRefresh"));
    tbTree = Item(QStringLiteral("tbTree"));
    tbSave = Item(QStringLiteral("tbSave"));
    tbUnit = Item(QStringLiteral("tbUnit"));
    // An empty menu that descendants fill with their unit choices.
    tbUnit->setMenu(new QMenu(this));
    Item(QStringLiteral("tbTaxExport"))->setToolTip(QStringLiteral("航天金穗接口"));
    tbExport->setMenu(PopupGridExport);
    tbPrint->setMenu(PrintPopupMenu);
    tbPrint->setShortcut(Qt::Key_F12);
    ShowPrintAvailability(tbPrint);
    tbHelp->setShortcut(Qt::Key_F1);

    connect(tbFind, &QAction::triggered, this, &TfrmBaseQueryForm::tbFindClick);
    connect(tbFiltrate, &QAction::triggered, this, &TfrmBaseQueryForm::tbFiltrateClick);
    connect(tbSetup, &QAction::triggered, this, &TfrmBaseQueryForm::tbSetupClick);
    // Clicking the export item itself exports to Excel; Word and HTML are reached through its
    // menu.
    connect(tbExport, &QAction::triggered, this, &TfrmBaseQueryForm::mSaveToExcelClick);
    connect(tbPrint, &QAction::triggered, this, &TfrmBaseQueryForm::tbPrintClick);
    connect(tbHelp, &QAction::triggered, this, &TfrmBaseQueryForm::tbHelpClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    connect(tbAdd, &QAction::triggered, this, &TfrmBaseQueryForm::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmBaseQueryForm::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmBaseQueryForm::tbDelClick);
    connect(tbClass, &QAction::triggered, this, &TfrmBaseQueryForm::tbClassClick);
    connect(tbCut, &QAction::triggered, this, &TfrmBaseQueryForm::tbCutClick);
    connect(tbCopy, &QAction::triggered, this, &TfrmBaseQueryForm::tbCopyClick);
    connect(tbPaste, &QAction::triggered, this, &TfrmBaseQueryForm::tbPasteClick);
    connect(tbRefresh, &QAction::triggered, this, &TfrmBaseQueryForm::tbRefreshClick);
    connect(tbTree, &QAction::triggered, this, &TfrmBaseQueryForm::tbTreeClick);
}

QAction *TfrmBaseQueryForm::Item(const QString &name) const
{
    // QToolBar::addAction parents each new action to the toolbar, so a direct-children search
    // finds them all.
    return TBToolbar1->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TfrmBaseQueryForm::FormCreate()
{
    // The base part must come first because it applies the look to the children. Only after it are
    // the title panel coloured and the bottom buttons built from the toolbar's items.
    TfrmBaseEditForm::FormCreate();
    lblStatus->clear();
    imgTitle->hide();
    QPalette pal = pnlTitle->palette();
    pal.setColor(QPalette::Window, QColor(0xD8, 0xE1, 0xEA));
    pnlTitle->setPalette(pal);
    BuildBottomButtons(this, pnlButtomBar, TBToolbar1);
    sb_qz_Filtrate->show();
    sb_qz_Find->show();
    sb_qz_Setup->show();
}

void TfrmBaseQueryForm::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // m_activated makes FormActivate run once, on the first show; later shows only lay out the
    // bottom buttons again.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
    LayOutBottomButtons(pnlButtomBar);
}

bool TfrmBaseQueryForm::eventFilter(QObject *watched, QEvent *event)
{
    // There is no return here, so the resize still reaches the base filter.
    if (watched == pnlButtomBar && event->type() == QEvent::Resize)
        LayOutBottomButtons(pnlButtomBar);
    if (watched == edtSpeedFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main and keypad Enter keys run the quick filter. The key is consumed so it
        // never reaches the edit box or a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtSpeedFindButtonClick();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TfrmBaseQueryForm::resizeEvent(QResizeEvent *event)
{
    TfrmBaseEditForm::resizeEvent(event);
    // An MDI child is raised whenever it is resized.
    if (MdiChild())
        raise();
}

bool TfrmBaseQueryForm::event(QEvent *event)
{
    // The event posted by tbRefreshClick. It is consumed here once RefreshRequested is emitted.
    if (event->type() == QEvent::Type(QEvent::User + 100)) {
        emit RefreshRequested();
        return true;
    }
    return TfrmBaseEditForm::event(event);
}

void TfrmBaseQueryForm::tbFindClick()
{
    MainGrid->ShowFindDialog();
}

void TfrmBaseQueryForm::tbFiltrateClick()
{
    MainGrid->FilterGrid();
}

void TfrmBaseQueryForm::tbSetupClick()
{
    MainGrid->ShowColCustom();
}

void TfrmBaseQueryForm::mSaveToExcelClick()
{
    MainGrid->ExportToExcel();
}

void TfrmBaseQueryForm::mSaveToDocClick()
{
    MainGrid->ExportToWord();
}

void TfrmBaseQueryForm::mSaveToHTMLClick()
{
    // The proposed file is 导出表格.Htm in the module path.
    const QString proposed = QDir(TCustomExGrid::ModulePath()).filePath(QStringLiteral("导出表格.Htm"));
    // AskHtmlFileName, when set, replaces the save dialog. An empty answer, such as a cancel,
    // exports nothing.
    const QString file = AskHtmlFileName
                             ? AskHtmlFileName(proposed)
                             : QFileDialog::getSaveFileName(this, QString(), proposed,
                                                            QStringLiteral("Internet 超文本 (*.Htm *.Html)"));
    if (!file.isEmpty())
        MainGrid->ExportToHtml(file);
}

void TfrmBaseQueryForm::tbExportPopup()
{
    // The toolbar geometry is in this form's coordinates, so it is mapped through this form to
    // place the menu under the toolbar's bottom-left corner.
    PopupGridExport->popup(mapToGlobal(TBToolbar1->geometry().bottomLeft()));
}

void TfrmBaseQueryForm::tbPrintPopup()
{
    PrintPopupMenu->popup(mapToGlobal(TBToolbar1->geometry().bottomLeft()));
}

void TfrmBaseQueryForm::tbPrintClick()
{
    PrintPopupMenu->MenuClick(nullptr);
}

void TfrmBaseQueryForm::PrintPopupMenuBeforePrint(TPrintPopupMenu &sender, bool &CanPrint)
{
    // Printing is always allowed. Only the operator id and name are added, and both stay empty
    // when DataModule1 is null.
    CanPrint = true;
    TPrintIDInfo info;
    if (DataModule1) {
        info.OperatorID = DataModule1->GetOperatorID();
        info.OperatorName = DataModule1->GetOperatorName();
    }
    sender.SetPrintIDInfo(info);
}

void TfrmBaseQueryForm::tbHelpClick()
{
    // The help topic comes from the window title.
    ShowHelp(FormPrintSection(windowTitle()));
}

QString TfrmBaseQueryForm::PlainCaption(const QAction *item) const
{
    // Strips a trailing accelerator in parentheses, for example "增加(&A)" becomes "增加"; a caption
    // without one is left unchanged.
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)$"));
    return QString(item->text()).remove(accelerator);
}

void TfrmBaseQueryForm::WriteItemLog(QAction *item)
{
    const QString event = PlainCaption(item);
    const QString operatorName = DataModule1 ? DataModule1->GetOperatorName() : QString();
    // Logs the title, the plain caption, and a detail string of operator name, caption and title
    // joined. For example, operator X pressing 增加 in window T gives "X增加T".
    WriteWorkLog(windowTitle(), event, operatorName + event + windowTitle());
}

void TfrmBaseQueryForm::tbRefreshClick()
{
    // Posted rather than sent, so the refresh runs from the event loop after this click handler
    // returns. Qt owns and deletes the posted event.
    QApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + 100)));
}

void TfrmBaseQueryForm::tbTreeClick()
{
    TreeView->setVisible(TreeView->isHidden());
}

void TfrmBaseQueryForm::TreeViewDblClick()
{
    // Only when TreeRefresh is set. Restarting the timer on each double click folds clicks within
    // 200 ms into one restore.
    if (TreeRefresh)
        TimerTree->start();
}

void TfrmBaseQueryForm::TimerTreeTimer()
{
    // Stopped first so the timer acts as a single shot.
    TimerTree->stop();
    MainGrid->RestoreKeptRows();
}

void TfrmBaseQueryForm::edtSpeedFindButtonClick()
{
    MainGrid->FilterGrid(true, edtSpeedFind->text());
    // Selecting the text lets the next typing replace it.
    edtSpeedFind->selectAll();
}
