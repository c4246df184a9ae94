#include "ZrDesignel.h"

#include "ZrCellEditors.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrFormatForm.h"
#include "ZrKit.h"
#include "ZrKitWidgets.h"
#include "ZrPageDialogs.h"
#include "ZrPgHeadEdForm.h"
#include "ZrPgOptForm.h"
#include "ZrVariables.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "ZrSheetEditor.h"
#include "ZrStyleEditors.h"
#include "GbkText.h"
#include "IniFile.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString BorderStep = QStringLiteral("设置边框");
const QString FontStyleStep = QStringLiteral("设置字体样式");
const QString AlignStep = QStringLiteral("设置对齐方式");
constexpr int OuterEdges = bmOuterLeft | bmOuterTop | bmOuterRight | bmOuterBottom;
constexpr int InnerEdges = bmInnerHorz | bmInnerVert;

int PointsOf(const TZrLogFont &font) { return int(qAbs(font.Height) * 72.0 / ZrScreenDpi + 0.5); }

} // namespace

TfrmDesignel::TfrmDesignel(QWidget *parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("TfrmDesignel"));
    setWindowTitle(QStringLiteral("报表编辑器"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scroll = new QScrollArea(this);
    // The rulers sit beside the page and scroll with it, so that their marks stay on it.
    auto *sheet = new QWidget(m_scroll);
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto *corner = new QLabel(QStringLiteral("mm"), sheet);
    corner->setAlignment(Qt::AlignCenter);
    TopRuler = new TZrDesigRuler(sheet);
    TopRuler->setObjectName(QStringLiteral("TopRuler"));
    LeftRuler = new TZrDesigRuler(sheet);
    LeftRuler->setObjectName(QStringLiteral("LeftRuler"));
    LeftRuler->Direction = rdLeft;
    for (TZrDesigRuler *ruler : {TopRuler, LeftRuler}) {
        ruler->Units = ruMilli;
        ruler->HairLine = true;
    }
    const int depth = qMax(fontMetrics().height(), fontMetrics().horizontalAdvance(QStringLiteral("mm"))) + 8;
    TopRuler->setFixedHeight(depth);
    LeftRuler->setFixedWidth(depth);
    corner->setFixedSize(depth, depth);
    ZrReportCtrl1 = new TZrReportCtrl(sheet);
    ZrReportCtrl1->setObjectName(QStringLiteral("ZrReportCtrl1"));
    ZrReportCtrl1->AutoStretch = true;
    ZrReportCtrl1->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(TopRuler, 0, 1);
    grid->addWidget(LeftRuler, 1, 0);
    grid->addWidget(ZrReportCtrl1, 1, 1);
    m_scroll->setWidget(sheet);
    m_scroll->setBackgroundRole(QPalette::Dark);

    BuildMenus();
    BuildToolBars(*layout);
    layout->addWidget(m_scroll, 1);
    TabPages = new QTabBar(this);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    TabPages->setShape(QTabBar::RoundedSouth);
    TabPages->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TabPages);
    PagePopup = new QMenu(this);
    PagePopup->addAction(QStringLiteral("新增一页"), this, &TfrmDesignel::AddPage);
    PagePopup->addAction(QStringLiteral("删除当前页"), this, [this] {
        const int index = TabPages->currentIndex();
        if (index == 0)
            ZrShowInfo(QStringLiteral("主页面不能删除!"));
        else if (ZrConfirmDefNo(QStringLiteral("确定要删除页面") + m_pages[index]->PageName() + QStringLiteral("吗?")))
            DeletePage(index);
    });
    PagePopup->addAction(QStringLiteral("重命名..."), this, [this] {
        TZrReport *page = ZrReportCtrl1->Report();
        TDlgPgRename dialog(this);
        dialog.Ed->setText(page->PageName());
        if (dialog.exec() == QDialog::Accepted) {
            page->SetPageName(dialog.Ed->text());
            TabPages->setTabText(TabPages->currentIndex(), page->PageName());
        }
    });
    connect(TabPages, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PagePopup->popup(TabPages->mapToGlobal(pos)); });
    connect(TabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_fillingTabs)
            ShowPage(index);
    });
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    PointerPos = new QLabel(status);
    PointerPos->setObjectName(QStringLiteral("PointerPos"));
    status->addWidget(PointerPos, 1);
    PageStatus = new QLabel(status);
    PageStatus->setObjectName(QStringLiteral("PageStatus"));
    status->addWidget(PageStatus, 1);
    layout->addWidget(status);

    ZrReportCtrl1->OnSelectChange = [this](TZrReportCtrl &, const std::vector<TZrReportCell *> &) {
        SelectionChanged();
    };
    ZrReportCtrl1->BeforeDocChanged = [this](TZrReportCtrl &, const QString &caption, bool &) {
        if (!caption.isEmpty())
            PushUndo(caption);
    };
    // A click at another zoom sets it back to 100: the rulers and the zoom box follow.
    ZrReportCtrl1->OnZoomChange = [this](TZrReportCtrl &) { FollowZoom(); };
    ZrReportCtrl1->OnMouseDrag = [this](TZrReportCtrl &, int x, int y) { ScrollWhileDragging(QPoint(x, y)); };
    connect(ZrReportCtrl1, &QWidget::customContextMenuRequested, this, &TfrmDesignel::ShowCellPopup);
    TextEd->installEventFilter(this);
    ZrReportCtrl1->installEventFilter(this);
    m_workDir = TIniFile(ZrSettingsFileName()).ReadString(QStringLiteral("WorkDir"), QStringLiteral("Dir"), QString());
    SetReport(nullptr);
    UpdateHistoryActions();
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
}

TfrmDesignel::~TfrmDesignel()
{
    ZrReportCtrl1->OnSelectChange = nullptr;
    ZrReportCtrl1->BeforeDocChanged = nullptr;
    ZrReportCtrl1->OnZoomChange = nullptr;
    ZrReportCtrl1->OnMouseDrag = nullptr;
}

QAction *TfrmDesignel::Action(const QString &caption, const char *name)
{
    auto *action = new QAction(caption, this);
    if (name)
        action->setObjectName(QLatin1String(name));
    return action;
}

void TfrmDesignel::BuildMenus()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    const auto on = [this](QAction *action, auto &&slot) {
        connect(action, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return action;
    };
    // Commands shared by a menu entry, a tool button and the popup are one action each.
    const auto sheet = [this]() -> TZrSheetEditor & { return ZrReportCtrl1->Sheet(); };
    const auto changing = [this](const QString &caption, bool needsSelection, std::function<void()> change) {
        return [this, caption, needsSelection, change] { Change(caption, needsSelection, change); };
    };

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(on(Action(QStringLiteral("新建表格(&N)"), "MenuNewTable"), &TfrmDesignel::NewTable));
    file->addSeparator();
    file->addAction(on(Action(QStringLiteral("打开(&O)"), "MenuOpen"), &TfrmDesignel::OpenReport));
    BOpen = on(Action(QStringLiteral("打开"), "BOpen"), &TfrmDesignel::OpenReport);
    BOpen->setToolTip(QStringLiteral("打开报表文件"));
    file->addAction(on(Action(QStringLiteral("关闭(&C)"), "MenuClose"), &TfrmDesignel::CloseReport));
    MenuSave = on(Action(QStringLiteral("保存(&S)"), "MenuSave"), [this] { SaveReport(); });
    file->addAction(MenuSave);
    file->addAction(on(Action(QStringLiteral("另存为..."), "MenuSaveAs"), [this] {
        const QString start = m_workDir.isEmpty() ? m_report->FileName
                                                  : QDir(m_workDir).filePath(QFileInfo(m_report->FileName).fileName());
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("保存ZrReport文件"), start,
                                                          QStringLiteral("ZrReport报表文件 (*.zpt);;所有文件(*.*)"));
        if (!name.isEmpty())
            SaveReportTo(name);
    }));
    file->addSeparator();
    file->addAction(on(Action(QStringLiteral("页面属性(&E)"), "MenuPageSetup"), [this] {
        TZrPgOptForm form(this);
        if (form.Execute(ZrReportCtrl1->Report(), false)) {
            ZrReportCtrl1->CalcSize();
            ZrReportCtrl1->Relayout();
        }
    }));
    MenuHeadFoot = on(Action(QStringLiteral("页眉页脚"), "MenuHeadFoot"), [this] {
        TZrReport &page = ShownPage();
        TZrpgHeadEdForm(this).Execute(page.Header(), page.Footer());
    });
    file->addAction(MenuHeadFoot);
    DefStyleDesign = on(Action(QStringLiteral("报表样式"), "DefStyleDesign"), [this] {
        TDglStylerManager manager(this);
        manager.SetReport(ShownPage());
        manager.exec();
        ZrReportCtrl1->update();
    });
    file->addAction(DefStyleDesign);
    file->addSeparator();
    MenuPreview = on(Action(QStringLiteral("打印预览"), "MenuPreview"), [this] { m_report->Preview(); });
    MenuPrint = on(Action(QStringLiteral("打印"), "MenuPrint"), [this] { m_report->PrintWithDialog(); });
    file->addAction(MenuPreview);
    file->addAction(MenuPrint);
    file->addAction(on(Action(QStringLiteral("打印当前设计格式")), [this] {
        if (ZrConfirm(QStringLiteral("确定开始打印当前的设计内容吗?")))
            ZrReportCtrl1->PrintDesign();
    }));
    file->addSeparator();
    MenuExit = on(Action(QStringLiteral("退出(&X)"), "MenuExit"), [this] { close(); });
    file->addAction(MenuExit);

    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    MenuUndo = on(Action(QStringLiteral("撤消&U"), "MenuUndo"), &TfrmDesignel::Undo);
    MenuRedo = on(Action(QStringLiteral("重复&R"), "MenuRedo"), &TfrmDesignel::Redo);
    edit->addAction(MenuUndo);
    edit->addAction(MenuRedo);
    edit->addSeparator();
    BCopy = on(Action(QStringLiteral("复制"), "BCopy"), [sheet] { sheet().CopyCells(); });
    BCut = on(Action(QStringLiteral("剪切"), "BCut"), [sheet] { sheet().CutCells(); });
    BPaste = on(Action(QStringLiteral("粘贴"), "BPaste"), changing(QStringLiteral("粘贴"), false, [sheet] { sheet().PasteCells(); }));
    BClear = on(Action(QStringLiteral("清除内容"), "BClear"), changing(QStringLiteral("清除内容"), true, [sheet] { sheet().ClearCells(); }));
    edit->addActions({BCopy, BCut, BPaste, BClear});
    edit->addSeparator();
    BLeftAlign = on(Action(QStringLiteral("左面对齐"), "BLeftAlign"), [sheet] { sheet().AlignCellEdges(false); });
    BRightAlign = on(Action(QStringLiteral("右面对齐"), "BRightAlign"), [sheet] { sheet().AlignCellEdges(true); });
    edit->addActions({BLeftAlign, BRightAlign});

    QMenu *table = bar->addMenu(QStringLiteral("表格(&T)"));
    MenuAddLine = on(Action(QStringLiteral("添加行(&A)"), "MenuAddLine"), changing(QStringLiteral("添加行"), false, [this, sheet] {
        if (ZrReportCtrl1->HasLines())
            sheet().AddLine();
    }));
    MenuInsertLine = on(Action(QStringLiteral("插入行(&I)"), "MenuInsertLine"), changing(QStringLiteral("插入行"), false, [sheet] { sheet().InsertLine(); }));
    MenuDeleteLine = on(Action(QStringLiteral("删除行(&D)"), "MenuDeleteLine"), changing(QStringLiteral("删除行"), false, [sheet] { sheet().DeleteSelectedLines(); }));
    table->addActions({MenuAddLine, MenuInsertLine, MenuDeleteLine});
    table->addSeparator();
    MenuAddCell = on(Action(QStringLiteral("添加单元格"), "MenuAddCell"), changing(QStringLiteral("添加单元格"), true, [sheet] { sheet().AddCell(); }));
    MenuInsertCell = on(Action(QStringLiteral("插入单元格"), "MenuInsertCell"), changing(QStringLiteral("插入单元格"), true, [sheet] { sheet().InsertCell(); }));
    MenuDeleteCell = on(Action(QStringLiteral("删除单元格"), "MenuDeleteCell"), changing(QStringLiteral("删除单元格"), true, [sheet] { sheet().DeleteCells(); }));
    table->addActions({MenuAddCell, MenuInsertCell, MenuDeleteCell});
    table->addSeparator();
    MenuAddColumn = on(Action(QStringLiteral("添加一列"), "MenuAddColumn"), changing(QStringLiteral("添加列"), true, [sheet] { sheet().AddColumn(); }));
    MenuInsertColumn = on(Action(QStringLiteral("插入一列"), "MenuInsertColumn"), changing(QStringLiteral("插入列"), true, [sheet] { sheet().InsertColumn(); }));
    MenuDeleteColumn = on(Action(QStringLiteral("删除一列"), "MenuDeleteColumn"), changing(QStringLiteral("删除列"), true, [sheet] { sheet().DeleteColumn(); }));
    table->addActions({MenuAddColumn, MenuInsertColumn, MenuDeleteColumn});

    QMenu *format = bar->addMenu(QStringLiteral("格式(&M)"));
    const auto selectedLines = [this](const std::function<void(int, int)> &apply) {
        return [this, apply] {
            const TZrRect bounds = ZrReportCtrl1->Sheet().GetSelectionBounds();
            apply(bounds.Top, bounds.Bottom);
        };
    };
    format->addAction(on(Action(QStringLiteral("向上套用所选行格式")),
                         changing(QStringLiteral("向上套用格式"), true, selectedLines([this](int first, int last) { ShownPage().CopyLinesAbove(first, last); }))));
    format->addAction(on(Action(QStringLiteral("向下套用所选行格式")),
                         changing(QStringLiteral("向下套用格式"), true, selectedLines([this](int first, int last) { ShownPage().CopyLinesBelow(first, last); }))));
    format->addSeparator();
    const auto region = [this](bool before) {
        return [this, before] {
            TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
            if (!editor.HasSelection()) {
                ZrShowWarning(QStringLiteral("当前没有选中的单元格!"));
                return;
            }
            const TZrRect bounds = editor.GetSelectionBounds();
            // The copies take the selected cells' place in the selection's order of lines.
            const std::vector<TZrReportCell *> selected = editor.Selection();
            PushUndo(before ? QStringLiteral("向前套用格式") : QStringLiteral("向后套用格式"));
            editor.ClearSelection();
            if (before)
                ShownPage().CopyRegionBefore(QRect(QPoint(bounds.Left, bounds.Top), QPoint(bounds.Right, bounds.Bottom)));
            else
                ShownPage().InsertCellCopies(selected, false);
            DocumentChanged();
        };
    };
    format->addAction(on(Action(QStringLiteral("向前套用所选区域格式"), "MenuRegionBefore"), region(true)));
    format->addAction(on(Action(QStringLiteral("向后套用所选区域格式"), "MenuRegionAfter"), region(false)));
    format->addSeparator();
    MenuMerge = on(Action(QStringLiteral("合并单元格(&C)"), "MenuMerge"), changing(QStringLiteral("合并单元格"), true, [sheet] { sheet().MergeSelection(); }));
    MenuUnmerge = on(Action(QStringLiteral("纵向拆分单元格"), "MenuUnmerge"), changing(QStringLiteral("拆分单元格"), true, [sheet] { sheet().UnmergeCell(); }));
    MenuSplit = on(Action(QStringLiteral("拆分单元格(&L)"), "MenuSplit"), [this] {
        if (!ZrReportCtrl1->Sheet().HasSelection())
            return;
        PushUndo(QStringLiteral("横向拆分单元格"));
        if (ZrReportCtrl1->Sheet().SplitCellByNeighbour() > 0)
            return;
        // Nothing to follow: the split into the count asked for is the step.
        m_undo.pop_back();
        UpdateHistoryActions();
        SplitIntoParts(0);
    });
    format->addActions({MenuMerge, MenuUnmerge, MenuSplit});
    BStyler = on(Action(QStringLiteral("单元格属性.."), "BStyler"), &TfrmDesignel::CellProperties);
    format->addAction(BStyler);

    QMenu *insert = bar->addMenu(QStringLiteral("插入(&I)"));
    MenuInsertField = on(Action(QStringLiteral("插入数据字段..."), "MenuInsertField"), &TfrmDesignel::InsertField);
    MenuInsertVar = on(Action(QStringLiteral("插入变量..."), "MenuInsertVar"), &TfrmDesignel::InsertVariable);
    MenuInsertFunc = on(Action(QStringLiteral("插入函数..."), "MenuInsertFunc"), &TfrmDesignel::InsertFunction);
    MenuInsertExpr = on(Action(QStringLiteral("插入表达式..."), "MenuInsertExpr"), &TfrmDesignel::InsertExpression);
    insert->addActions({MenuInsertField, MenuInsertVar, MenuInsertFunc, MenuInsertExpr});
    insert->addSeparator();
    insert->addAction(on(Action(QStringLiteral("插入图像..."), "MenuInsertPicture"), &TfrmDesignel::InsertPicture));
    insert->addAction(on(Action(QStringLiteral("插入图表..."), "MenuInsertChart"), [this] {
        TZrReportCell *cell = CurrentCell();
        if (cell && !dynamic_cast<TZrChart *>(cell))
            Change(QStringLiteral("插入图表"), true, [this] { ReplaceCurrentCell(TZrChart()); });
    }));

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(on(Action(QStringLiteral("帮助主题")), [] {
        const QString file = ZrAppPath() + QStringLiteral("ZrHelp.chm");
        if (QFileInfo::exists(file))
            ZrOpenFile(file);
        else
            ZrShowInfo(QStringLiteral("没有找到ZrHelp.chm文件,请将此文件复制到程序所在的文件夹下面!"));
    }));
    help->addSeparator();
    MenuAbout = on(Action(QStringLiteral("关于ZrReport(&A)"), "MenuAbout"), [this] { Tfrm_About(this).exec(); });
    help->addAction(MenuAbout);

    CellPopup = new QMenu(this);
    CellPopup->addActions({BCopy, BCut, BPaste, BClear});
    CellPopup->addSeparator();
    CellPopup->addAction(MenuInsertField);
    CellPopup->addAction(MenuInsertVar);
    CellPopup->addAction(on(Action(QStringLiteral("插入公式...")), &TfrmDesignel::InsertExpression));
    CellPopup->addSeparator();
    QMenu *cells = CellPopup->addMenu(QStringLiteral("单元格操作"));
    cells->addActions({MenuInsertCell, MenuAddCell, MenuDeleteCell});
    // Entries the popup names otherwise than the menu bar run the menu's command.
    const auto popupEntries = [this](QMenu *menu, std::initializer_list<std::pair<QString, QAction *>> entries) {
        for (const auto &[caption, command] : entries)
            connect(menu->addAction(caption), &QAction::triggered, command, &QAction::trigger);
    };
    popupEntries(CellPopup->addMenu(QStringLiteral("行操作")), {{QStringLiteral("插入行"), MenuInsertLine},
                                                                {QStringLiteral("添加行"), MenuAddLine},
                                                                {QStringLiteral("删除行"), MenuDeleteLine}});
    popupEntries(CellPopup->addMenu(QStringLiteral("列操作")), {{QStringLiteral("插入列"), MenuInsertColumn},
                                                                {QStringLiteral("添入列"), MenuAddColumn},
                                                                {QStringLiteral("删除列"), MenuDeleteColumn}});
    CellPopup->addSeparator();
    CellPopup->addAction(on(Action(QStringLiteral("单元格属性")), &TfrmDesignel::CellProperties));
    MenuRowHeight = on(Action(QStringLiteral("行高"), "MenuRowHeight"), [this] {
        TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
        if (!editor.HasSelection())
            return;
        TZrSetLinesHForm dialog(this);
        dialog.LineHUD->SetPosition(editor.GetLineHeightMM(editor.Selection().front()->Line()->Index()));
        if (dialog.exec() == QDialog::Accepted)
            editor.SetLineHeightMM(dialog.LineHUD->Position());
    });
    CellPopup->addAction(MenuRowHeight);
}

void TfrmDesignel::BuildToolBars(QVBoxLayout &layout)
{
    const auto toolBar = [&](const char *name) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(QLatin1String(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout.addWidget(bar);
        return bar;
    };
    const auto toggle = [this](const QString &caption, const char *name) {
        QAction *action = Action(caption, name);
        action->setCheckable(true);
        return action;
    };

    QToolBar *standard = toolBar("StandardBar");
    BSave = Action(QStringLiteral("保存"), "BSave");
    connect(BSave, &QAction::triggered, this, [this] {
        if (ZrReportCtrl1->HasLines() || ZrConfirmDefNo(QStringLiteral("该报表没有任何内容, 确定要保存吗？")))
            SaveReport();
        UpdateCaption();
    });
    BPrint = MenuPrint;
    BView = MenuPreview;
    BUnDo = Action(QStringLiteral("撤消"), "BUnDo");
    BReDo = Action(QStringLiteral("重复"), "BReDo");
    connect(BUnDo, &QAction::triggered, this, &TfrmDesignel::Undo);
    connect(BReDo, &QAction::triggered, this, &TfrmDesignel::Redo);
    standard->addActions({BOpen, BSave, BPrint, BView, BClear, BCut, BCopy, BPaste, BUnDo, BReDo, DefStyleDesign, BStyler});
    ScaleSelector = new QComboBox(standard);
    ScaleSelector->setObjectName(QStringLiteral("ScaleSelector"));
    ScaleSelector->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                             QStringLiteral("50%"), QStringLiteral("25%")});
    ScaleSelector->setCurrentIndex(2);
    connect(ScaleSelector, &QComboBox::textActivated, this, [this](const QString &text) {
        ZrReportCtrl1->SetZoom(QString(text).remove(QLatin1Char('%')).toInt());
    });
    standard->addWidget(ScaleSelector);
    standard->addSeparator();
    BRemoveBorders = Action(QStringLiteral("无边框"), "BRemoveBorders");
    BAllBorders = Action(QStringLiteral("所有边框"), "BAllBorders");
    BFrameBorders = Action(QStringLiteral("外边框"), "BFrameBorders");
    BInsideBorders = Action(QStringLiteral("内边框"), "BInsideBorders");
    connect(BRemoveBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges | InnerEdges, false); });
    connect(BAllBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges | InnerEdges, true); });
    connect(BFrameBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges, true); });
    connect(BInsideBorders, &QAction::triggered, this, [this] { SetBorderLines(InnerEdges, true); });
    standard->addActions({BRemoveBorders, BAllBorders, BFrameBorders, BInsideBorders});
    const std::pair<QAction **, std::pair<const char *, int>> edges[] = {
        {&BLeftBorder, {"BLeftBorder", bmOuterLeft}},   {&BVMidBorder, {"BVMidBorder", bmInnerVert}},
        {&BRightBorder, {"BRightBorder", bmOuterRight}}, {&BTopBorder, {"BTopBorder", bmOuterTop}},
        {&BHMidBorder, {"BHMidBorder", bmInnerHorz}},   {&BBottomBorder, {"BBottomBorder", bmOuterBottom}}};
    const QString edgeCaptions[] = {QStringLiteral("左框"), QStringLiteral("竖内框"), QStringLiteral("右框"),
                                    QStringLiteral("上框"), QStringLiteral("横内框"), QStringLiteral("下框")};
    int i = 0;
    for (const auto &[action, edge] : edges) {
        *action = toggle(edgeCaptions[i++], edge.first);
        connect(*action, &QAction::triggered, this, [this, mask = edge.second](bool down) { SetBorderLines(mask, down); });
        standard->addAction(*action);
    }
    standard->addSeparator();
    BClose = Action(QStringLiteral("退出"), "BClose");
    connect(BClose, &QAction::triggered, this, &QWidget::close);
    standard->addAction(BClose);

    QToolBar *formatting = toolBar("FormattingBar");
    FontSelector = new QFontComboBox(formatting);
    FontSelector->setObjectName(QStringLiteral("FontSelector"));
    FontSelector->setToolTip(QStringLiteral("字体名称"));
    connect(FontSelector, &QComboBox::textActivated, this, &TfrmDesignel::SetFontName);
    SizeSelector = new QComboBox(formatting);
    SizeSelector->setObjectName(QStringLiteral("SizeSelector"));
    SizeSelector->setToolTip(QStringLiteral("字体大小"));
    SizeSelector->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        SizeSelector->addItem(QString::number(size));
    connect(SizeSelector, &QComboBox::textActivated, this, &TfrmDesignel::SetFontSize);
    formatting->addWidget(FontSelector);
    formatting->addWidget(SizeSelector);
    BBold = toggle(QStringLiteral("加粗"), "BBold");
    BItalic = toggle(QStringLiteral("斜体"), "BItalic");
    BUnderline = toggle(QStringLiteral("下划线"), "BUnderline");
    for (QAction *style : {BBold, BItalic, BUnderline}) {
        connect(style, &QAction::triggered, this, &TfrmDesignel::SetFontStyle);
        formatting->addAction(style);
    }
    formatting->addSeparator();
    const auto alignGroup = [&](std::initializer_list<std::pair<QAction **, std::pair<const char *, QString>>> buttons,
                                bool horizontal) {
        auto *group = new QActionGroup(this);
        int tag = 0;
        for (const auto &[action, name] : buttons) {
            *action = toggle(name.second, name.first);
            group->addAction(*action);
            connect(*action, &QAction::triggered, this, [this, tag, horizontal] {
                Change(AlignStep, false, [this, tag, horizontal] {
                    if (horizontal)
                        ZrReportCtrl1->Sheet().SetHorzAlign(tag);
                    else
                        ZrReportCtrl1->Sheet().SetVertAlign(tag);
                });
            });
            formatting->addAction(*action);
            ++tag;
        }
    };
    alignGroup({{&BLeft, {"BLeft", QStringLiteral("左对齐")}},
                {&BCenter, {"BCenter", QStringLiteral("水平居中")}},
                {&BRight, {"BRight", QStringLiteral("右对齐")}}},
               true);
    alignGroup({{&BTop, {"BTop", QStringLiteral("居上")}},
                {&BVCenter, {"BVCenter", QStringLiteral("垂直居中")}},
                {&BBottom, {"BBottom", QStringLiteral("居下")}}},
               false);
    formatting->addSeparator();
    formatting->addActions({BLeftAlign, BRightAlign});
    BMerge = MenuMerge;
    BMergeLines = MenuUnmerge;
    BSplit = MenuSplit;
    auto *splits = new QMenu(this);
    splits->addAction(QStringLiteral("自动分割"), MenuSplit, &QAction::trigger);
    splits->addSeparator();
    const QString parts[] = {QStringLiteral("一分为二"), QStringLiteral("一分为三"), QStringLiteral("一分为四"),
                             QStringLiteral("一分为五")};
    for (int n = 0; n < 4; ++n)
        splits->addAction(parts[n], this, [this, n] { SplitIntoParts(n + 2); });
    splits->addSeparator();
    splits->addAction(QStringLiteral("自定义分割..."), this, [this] { SplitIntoParts(0); });
    BSplit->setMenu(splits);
    formatting->addActions({BMerge, BMergeLines, BSplit});
    const auto colorButton = [&](const char *name, const QString &caption, qint32 color) {
        auto *button = new TZrColorToolButton(formatting);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(caption);
        button->SetColor(color);
        connect(button, &QToolButton::clicked, this, [this, button] { ApplyColor(button); });
        connect(button, &TZrColorToolButton::DropDown, this, [this, button] { ShowPalette(button); });
        formatting->addWidget(button);
        return button;
    };
    BTextColor = colorButton("BTextColor", QStringLiteral("字体颜色"), 0);
    BCellColor = colorButton("BCellColor", QStringLiteral("填充颜色"), ZrWhite);
    BuildPalette();
    BStretch = toggle(QStringLiteral("自动调整字体大小"), "BStretch");
    connect(BStretch, &QAction::triggered, this, [this](bool down) {
        Change(QStringLiteral("设置文本控制方式"), true, [this, down] { ZrReportCtrl1->Sheet().SetWrapMode(down ? 1 : 0); });
    });
    formatting->addAction(BStretch);

    QToolBar *formula = toolBar("ToolBar2");
    PanelPos = new QLabel(QStringLiteral("第1行第2格"), formula);
    PanelPos->setObjectName(QStringLiteral("PanelPos"));
    PanelPos->setMinimumWidth(PanelPos->fontMetrics().horizontalAdvance(QStringLiteral("第888行第88格")) + 8);
    formula->addWidget(PanelPos);
    BGetExpr = Action(QStringLiteral("计算公式="), "BGetExpr");
    BGetExpr->setToolTip(QStringLiteral("单击插入表达式"));
    connect(BGetExpr, &QAction::triggered, this, &TfrmDesignel::InsertExpression);
    SpeedButton2 = MenuInsertField;
    SpeedButton3 = MenuInsertFunc;
    formula->addActions({BGetExpr, SpeedButton2, SpeedButton3});
    TextEd = new QLineEdit(formula);
    TextEd->setObjectName(QStringLiteral("TextEd"));
    TextEd->setToolTip(QStringLiteral("按F2快速定位到该编辑框,缺省状态下所有键盘输入都会定位到此编辑框中"));
    formula->addWidget(TextEd);
    connect(TextEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        m_formulaPending = trimmed.startsWith(QLatin1Char('='))
                           || (trimmed.startsWith(QLatin1Char('\'')) && trimmed.contains(QLatin1Char('.')));
        if (!m_formulaPending && !m_updating && CurrentCell()) {
            CurrentCell()->SetText(text);
            ZrReportCtrl1->update();
        }
    });
    connect(TextEd, &QLineEdit::editingFinished, this, &TfrmDesignel::WriteFormulaBox);
    auto *focusFormula = new QAction(this);
    focusFormula->setShortcut(Qt::Key_F2);
    connect(focusFormula, &QAction::triggered, TextEd, qOverload<>(&QWidget::setFocus));
    addAction(focusFormula);
}

// ---- the document

void TfrmDesignel::SetReport(TZrReport *report)
{
    m_currentCell = nullptr;
    if (report && report->LineCount() == 0) {
        const QString fileName = report->FileName;
        report->NewTable(8, 6);
        report->FileName = fileName;
    }
    ZrReportCtrl1->SetReport(report);
    m_report = ZrReportCtrl1->Report();
    RebuildPages();
    ShowPage(0);
    UpdateCaption();
}

void TfrmDesignel::RebuildPages()
{
    m_pages.clear();
    m_report->GetAllPages(m_pages);
    m_fillingTabs = true;
    while (TabPages->count() > 0)
        TabPages->removeTab(0);
    for (const TZrReport *page : m_pages)
        TabPages->addTab(page->PageName());
    m_fillingTabs = false;
}

void TfrmDesignel::ShowPage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    TZrReport *page = m_pages[index];
    if (page != m_report) {
        page->SetDataSets(&m_report->DataSets());
        page->SetVariants(&m_report->Variants());
    }
    ZrReportCtrl1->SetReport(page);
    ZrReportCtrl1->Relayout();
    FollowZoom();
    m_currentCell = nullptr;
    PageStatus->setText(page->Parent() ? QStringLiteral("当前页从属于:") + page->Parent()->PageName()
                                       : QStringLiteral("当前为主页面"));
    m_fillingTabs = true;
    TabPages->setCurrentIndex(index);
    m_fillingTabs = false;
}

void TfrmDesignel::AddPage()
{
    TDlgPgNew dialog(this);
    QString name;
    std::vector<TZrReport *> pages = m_pages;
    if (!dialog.Execute(pages, TabPages->currentIndex(), name))
        return;
    TZrReport *page = pages.back();
    if (page->LineCount() == 0)
        page->NewTable(8, 5);
    RebuildPages();
    ShowPage(int(std::find(m_pages.begin(), m_pages.end(), page) - m_pages.begin()));
}

void TfrmDesignel::DeletePage(int index)
{
    if (index < 1 || index >= int(m_pages.size()))
        return;
    ZrReportCtrl1->SetReport(m_report);
    // The steps of the page and of its sub-pages go with them.
    std::vector<TZrReport *> gone;
    m_pages[index]->GetAllPages(gone);
    for (std::vector<TDocSave> *list : {&m_undo, &m_redo})
        std::erase_if(*list, [&gone](const TDocSave &step) {
            return std::find(gone.begin(), gone.end(), step.Page) != gone.end();
        });
    UpdateHistoryActions();
    delete m_pages[index];
    RebuildPages();
    ShowPage(0);
}

TZrReport &TfrmDesignel::ShownPage() const { return *ZrReportCtrl1->Report(); }

TZrReportCell *TfrmDesignel::CurrentCell() const
{
    const auto &selection = ZrReportCtrl1->Sheet().Selection();
    return selection.empty() ? nullptr : selection.back();
}

void TfrmDesignel::UpdateCaption()
{
    setWindowTitle(TZrSysWords::GetDesignTitle() + QStringLiteral("报表编辑器-[")
                   + (m_report->FileName.isEmpty() ? QStringLiteral("无标题") : m_report->FileName) + QLatin1Char(']'));
}

void TfrmDesignel::Change(const QString &caption, bool needsSelection, const std::function<void()> &change)
{
    if (needsSelection && !ZrReportCtrl1->Sheet().HasSelection())
        return;
    PushUndo(caption);
    change();
    DocumentChanged();
}

void TfrmDesignel::DocumentChanged()
{
    ZrReportCtrl1->Relayout();
    SelectionChanged();
}

// ---- undo and redo

namespace {

// A page's sub-pages taken off it while its own content is saved or replaced: they are not
// part of its undo steps, and stay the objects that the page list and the tabs hold.
class TSubPagesAside
{
public:
    explicit TSubPagesAside(TZrReport &page) : m_page(page)
    {
        while (m_page.GetSubPageCount() > 0) {
            m_pages.push_back(m_page.GetSubPage(0));
            m_page.RemoveSubPage(m_pages.back());
        }
    }
    ~TSubPagesAside()
    {
        for (TZrReport *page : m_pages)
            m_page.AddSubPage(page);
    }
    TSubPagesAside(const TSubPagesAside &) = delete;
    TSubPagesAside &operator=(const TSubPagesAside &) = delete;

private:
    TZrReport &m_page;
    std::vector<TZrReport *> m_pages;
};

} // namespace

void TfrmDesignel::SaveSnapshot(const QString &caption, std::vector<TDocSave> &list)
{
    ZrReportCtrl1->EndEdit();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TZrReport &page = ShownPage();
    {
        TSubPagesAside aside(page);
        page.SaveToStream(buffer);
    }
    list.push_back({caption, buffer.data(), &page});
    if (int(list.size()) > MaxSnapshots)
        list.erase(list.begin());
}

void TfrmDesignel::ShowPageOf(const TDocSave &snapshot)
{
    const auto page = std::find(m_pages.begin(), m_pages.end(), snapshot.Page);
    if (page != m_pages.end() && *page != &ShownPage())
        ShowPage(int(page - m_pages.begin()));
}

void TfrmDesignel::LoadSnapshot(const TDocSave &snapshot)
{
    QByteArray bytes = snapshot.Document;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TZrReport *shown = ZrReportCtrl1->Report();
    // The control lets go of the old cells before they are replaced.
    ZrReportCtrl1->SetReport(shown);
    const QString fileName = shown->FileName, pageName = shown->PageName();
    {
        TSubPagesAside aside(*shown);
        shown->LoadFromStream(buffer);
    }
    shown->FileName = fileName;
    shown->SetPageName(pageName);
    m_currentCell = nullptr;
    ZrReportCtrl1->SetReport(shown);
    DocumentChanged();
}

void TfrmDesignel::PushUndo(const QString &caption)
{
    SaveSnapshot(caption, m_undo);
    m_redo.clear();
    UpdateHistoryActions();
}

void TfrmDesignel::Undo()
{
    if (m_undo.empty())
        return;
    TDocSave last = std::move(m_undo.back());
    m_undo.pop_back();
    ShowPageOf(last);
    SaveSnapshot(last.Caption, m_redo);
    LoadSnapshot(last);
    UpdateHistoryActions();
}

void TfrmDesignel::Redo()
{
    if (m_redo.empty())
        return;
    TDocSave last = std::move(m_redo.back());
    m_redo.pop_back();
    ShowPageOf(last);
    SaveSnapshot(last.Caption, m_undo);
    LoadSnapshot(last);
    UpdateHistoryActions();
}

void TfrmDesignel::UpdateHistoryActions()
{
    const QString undo = m_undo.empty() ? QStringLiteral("撤消&U") : QStringLiteral("撤消-") + m_undo.back().Caption;
    const QString redo = m_redo.empty() ? QStringLiteral("重复&R") : QStringLiteral("重复-") + m_redo.back().Caption;
    MenuUndo->setText(undo);
    MenuRedo->setText(redo);
    BUnDo->setToolTip(undo);
    BReDo->setToolTip(redo);
    for (QAction *action : {MenuUndo, BUnDo})
        action->setEnabled(!m_undo.empty());
    for (QAction *action : {MenuRedo, BReDo})
        action->setEnabled(!m_redo.empty());
}

// ---- following the selection

void TfrmDesignel::SelectionChanged()
{
    // A formula typed for the cell left behind is written before the box shows the next one.
    if (m_formulaPending && m_currentCell && TextEd->hasFocus())
        WriteFormulaBox();
    TZrReportCell *cell = CurrentCell();
    TZrSheetEditor &sheet = ZrReportCtrl1->Sheet();
    for (QAction *action : {BCut, BCopy, BClear})
        action->setEnabled(sheet.HasSelection());
    BPaste->setEnabled(sheet.CanPaste());
    m_currentCell = cell;
    if (!cell)
        return;
    m_updating = true;
    PanelPos->setText(QStringLiteral("第%1行第%2格").arg(cell->Line()->Index() + 1).arg(cell->Index() + 1));
    TextEd->setText(cell->SourceText());
    m_formulaPending = false;
    BLeftBorder->setChecked(cell->HasBorder(bsLeft));
    BRightBorder->setChecked(cell->HasBorder(bsRight));
    BTopBorder->setChecked(cell->HasBorder(bsTop));
    BBottomBorder->setChecked(cell->HasBorder(bsBottom));
    const TZrLogFont &font = cell->LogFont();
    FontSelector->setCurrentFont(QFont(FromGbk(font.FaceName)));
    SizeSelector->setEditText(QString::number(PointsOf(font)));
    BBold->setChecked(font.Weight >= 600);
    BItalic->setChecked(font.Italic);
    BUnderline->setChecked(font.Underline);
    (cell->HorzAlign() == 2 ? BRight : cell->HorzAlign() == 1 ? BCenter : BLeft)->setChecked(true);
    (cell->VertAlign() == 2 ? BBottom : cell->VertAlign() == 1 ? BVCenter : BTop)->setChecked(true);
    BStretch->setChecked(cell->WrapMode() == 1);
    BTextColor->SetColor(cell->TextColor());
    BCellColor->SetColor(cell->FillColor() == ZrColorNone ? ZrWhite : cell->FillColor());
    m_updating = false;
}

void TfrmDesignel::WriteFormulaBox()
{
    TZrReportCell *cell = m_currentCell;
    m_formulaPending = false;
    if (!cell || m_updating || !ZrReportCtrl1->Sheet().ContainsCell(cell) || cell->SourceText() == TextEd->text())
        return;
    cell->SetText(TextEd->text());
    ZrReportCtrl1->Relayout();
}

bool TfrmDesignel::MoveSelection(int key)
{
    TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
    if (!editor.HasSelection())
        return false;
    const TZrReportCell *cell = editor.Selection().front();
    const TZrReportLine *line = cell->Line();
    const TZrReportLine *above = ShownPage().Line(line->Index() - 1), *below = ShownPage().Line(line->Index() + 1);
    TZrReportCell *next = nullptr;
    switch (key) {
    case Qt::Key_Left:
        next = cell->Index() > 0 ? line->Cell(cell->Index() - 1) : above ? above->Cell(above->CellCount() - 1) : nullptr;
        break;
    case Qt::Key_Right:
        next = cell->Index() + 1 < line->CellCount() ? line->Cell(cell->Index() + 1) : below ? below->Cell(0) : nullptr;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (const TZrReportLine *other = key == Qt::Key_Up ? above : below)
            for (TZrReportCell *candidate : other->Cells())
                if (candidate->Left() >= cell->Left()
                    || candidate->Left() + candidate->Width() >= cell->Left() + cell->Width()) {
                    next = candidate;
                    break;
                }
        break;
    default:
        return false;
    }
    if (next && next->IsSlave())
        next = next->Master();
    if (next) {
        editor.ClearSelection();
        editor.SelectCell(next);
    }
    return true;
}

bool TfrmDesignel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ZrReportCtrl1 && event->type() == QEvent::MouseMove) {
        const QPointF p = static_cast<QMouseEvent *>(event)->position();
        TopRuler->SetHairLinePos(qRound(p.x()));
        LeftRuler->SetHairLinePos(qRound(p.y()));
        PointerPos->setText(QStringLiteral("光标位置(mm):  X: %1, Y: %2")
                                .arg(qRound(p.x() / logicalDpiX() * 25.4))
                                .arg(qRound(p.y() / logicalDpiY() * 25.4)));
    }
    if (watched == ZrReportCtrl1 && event->type() == QEvent::MouseButtonPress)
        m_dragPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (watched == ZrReportCtrl1 && event->type() == QEvent::Leave) {
        TopRuler->SetHairLinePos(-1);
        LeftRuler->SetHairLinePos(-1);
    }
    if (watched == ZrReportCtrl1 && event->type() == QEvent::KeyPress && !ZrReportCtrl1->Editor()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (MoveSelection(key->key()))
            return true;
        // Typing on a selected cell goes to the formula box, after its text.
        if (CurrentCell() && !key->text().isEmpty() && key->text().front().isPrint()) {
            TextEd->setFocus();
            TextEd->end(false);
            QCoreApplication::sendEvent(TextEd, event);
            return true;
        }
    }
    if (watched == TextEd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            WriteFormulaBox();
            ZrReportCtrl1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDesignel::keyPressEvent(QKeyEvent *event)
{
    // Escape ends an edit in a cell wherever the focus is, instead of closing the window.
    if (event->key() == Qt::Key_Escape && ZrReportCtrl1->Editor()) {
        ZrReportCtrl1->CancelEdit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDesignel::FollowZoom()
{
    const int percent = ZrReportCtrl1->GetZoom();
    ScaleSelector->setCurrentIndex(ScaleSelector->findText(QStringLiteral("%1%").arg(percent)));
    TopRuler->SetScale(percent);
    LeftRuler->SetScale(percent);
}

void TfrmDesignel::ScrollWhileDragging(const QPoint &point)
{
    if (qAbs(point.x() - m_dragPoint.x()) <= 10 && qAbs(point.y() - m_dragPoint.y()) <= 10)
        return;
    // The page scrolls just so far that the pointer is in view again.
    const QPoint inSheet = ZrReportCtrl1->mapTo(m_scroll->widget(), point);
    m_scroll->ensureVisible(inSheet.x(), inSheet.y(), 0, 0);
    m_dragPoint = point;
}

// ---- formatting

void TfrmDesignel::SetFontName(const QString &name)
{
    Change(QStringLiteral("设置字体名称"), false, [this, name] {
        if (TZrReportCell *first = CurrentCell()) {
            TZrLogFont font = first->LogFont();
            font.FaceName = GbkCutBytes(ToGbk(name), 31);
            ZrReportCtrl1->Sheet().SetLogFont(font);
        }
    });
}

void TfrmDesignel::SetFontSize(const QString &size)
{
    Change(QStringLiteral("设置字体大小"), false, [this, size] {
        bool whole = false;
        const int points = size.trimmed().toInt(&whole);
        if (!whole || points <= 0) {
            ZrShowWarning(QStringLiteral("'%1' 不是有效的整数").arg(size));
            return;
        }
        if (TZrReportCell *first = CurrentCell()) {
            TZrLogFont font = first->LogFont();
            font.Height = -int(points * ZrScreenDpi / 72.0 + 0.5);
            ZrReportCtrl1->Sheet().SetLogFont(font);
        }
    });
}

void TfrmDesignel::SetFontStyle()
{
    Change(FontStyleStep, true, [this] {
        TZrLogFont font = CurrentCell()->LogFont();
        font.Weight = BBold->isChecked() ? 700 : 400;
        font.Italic = BItalic->isChecked();
        font.Underline = BUnderline->isChecked();
        ZrReportCtrl1->Sheet().SetLogFont(font);
    });
}

void TfrmDesignel::SetBorderLines(int mask, bool solid)
{
    Change(BorderStep, true, [this, mask, solid] {
        TZrBorderSetup setup;
        for (TZrBorder &border : setup.Borders)
            border = TZrBorder{1, quint8(solid ? 0 : 5), 0};
        ZrReportCtrl1->Sheet().SetBorders(setup, mask);
    });
}

void TfrmDesignel::BuildPalette()
{
    ColorPanel = new TZrPopupPanel(this);
    ColorBox = new TZrColorBox(ColorPanel);
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    ColorBox->move(2, 2);
    auto *custom = new QPushButton(QStringLiteral("自定义颜色"), ColorPanel);
    custom->setObjectName(QStringLiteral("CustomColor"));
    custom->setGeometry(2, ColorBox->height() + 4, ColorBox->width(), custom->sizeHint().height());
    ColorPanel->resize(ColorBox->width() + 4, custom->geometry().bottom() + 3);
    connect(ColorBox, &TZrColorBox::Clicked, this, [this] {
        ColorPanel->ClosePopup();
        if (m_paletteButton && ColorBox->ActiveIndex() >= 0) {
            m_paletteButton->SetColor(ColorBox->GetActiveColor());
            ApplyColor(m_paletteButton);
        }
    });
    connect(custom, &QPushButton::clicked, this, [this] {
        ColorPanel->ClosePopup();
        TZrColorToolButton *button = m_paletteButton;
        const QColor chosen = button ? QColorDialog::getColor(ZrColor(button->Color()), this) : QColor();
        if (chosen.isValid()) {
            button->SetColor(ZrColorRef(chosen));
            ApplyColor(button);
        }
    });
}

void TfrmDesignel::ShowPalette(TZrColorToolButton *button)
{
    m_paletteButton = button;
    ColorBox->SetActiveColor(button->Color());
    ColorPanel->Popup(button, 0);
}

void TfrmDesignel::ApplyColor(TZrColorToolButton *button)
{
    const bool text = button == BTextColor;
    const qint32 color = button->Color();
    Change(text ? QStringLiteral("设置字体颜色") : QStringLiteral("设置填充颜色"), true, [this, text, color] {
        if (text)
            ZrReportCtrl1->Sheet().SetTextColor(color);
        else
            ZrReportCtrl1->Sheet().SetFillColor(color);
    });
}

void TfrmDesignel::SplitIntoParts(int parts)
{
    if (!ZrReportCtrl1->Sheet().HasSelection())
        return;
    if (parts == 0) {
        TZrVSplitForm form(this);
        form.SlitCount->SetPosition(2);
        if (form.exec() != QDialog::Accepted)
            return;
        parts = form.SlitCount->Position();
    }
    Change(QStringLiteral("横向拆分单元格"), true, [this, parts] { ZrReportCtrl1->Sheet().SplitCell(parts); });
}

// ---- formulas

void TfrmDesignel::InsertField()
{
    if (!CurrentCell())
        return;
    const QString field = TZrDataFieldsForm::Execute(ShownPage());
    if (!field.isEmpty())
        Change(QStringLiteral("插入数据字段"), true, [this, field] { CurrentCell()->SetText(QLatin1Char('\'') + field); });
}

void TfrmDesignel::InsertVariable()
{
    if (!CurrentCell())
        return;
    const QString name = TZrGetVarForm::Execute(ShownPage()).trimmed();
    if (!name.isEmpty())
        Change(QStringLiteral("插入变量"), true, [this, name] { CurrentCell()->SetText(QLatin1Char('=') + name); });
}

void TfrmDesignel::InsertFunction()
{
    if (!CurrentCell())
        return;
    const QString call = TZrGetFuncForm::Execute(ShownPage());
    if (!call.isEmpty())
        Change(QStringLiteral("插入函数"), true, [this, call] { CurrentCell()->SetText(QLatin1Char('=') + call); });
}

void TfrmDesignel::InsertExpression()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    const QString source = cell->SourceText().trimmed();
    const QString start = source.startsWith(QLatin1Char('\'')) || source.startsWith(QLatin1Char('=')) ? source.mid(1) : QString();
    const QString expression = TZrExprForm::Execute(start, ShownPage());
    if (!expression.isEmpty())
        Change(QStringLiteral("插入公式"), true, [this, expression] { CurrentCell()->SetText(QLatin1Char('=') + expression); });
}

void TfrmDesignel::ShowCellPopup(const QPoint &pos)
{
    TZrSheetEditor &sheet = ZrReportCtrl1->Sheet();
    TZrReportCell *cell = sheet.CellAtPoint(pos);
    if (!cell)
        return;
    if (!sheet.IsSelected(cell)) {
        sheet.ClearSelection();
        sheet.SelectCell(cell);
    }
    CellPopup->popup(ZrReportCtrl1->mapToGlobal(pos));
}

void TfrmDesignel::ReplaceCurrentCell(const TZrReportCell &prototype)
{
    TZrReportCell *cell = CurrentCell();
    TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
    editor.UnselectCell(cell);
    editor.SelectCell(cell->Line()->ChangeCellClass(cell->Index(), prototype));
}

void TfrmDesignel::CellProperties()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    TZrFormatForm form(this);
    form.BeforeApply = [this] { PushUndo(QStringLiteral("设置单元格属性")); };
    TZrReportCell *result = form.Execute(*ZrReportCtrl1, cell);
    if (result != cell) {
        m_currentCell = nullptr;
        SelectionChanged();
    }
    ZrReportCtrl1->update();
}

void TfrmDesignel::InsertPicture()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    if (auto *picture = dynamic_cast<TZrPicture *>(cell)) {
        Change(QStringLiteral("插入图像"), true, [picture] { picture->StartEdit(); });
        ZrReportCtrl1->update();
        return;
    }
    TPicture loaded;
    if (!ZrChoosePicture(this, QStringLiteral("插入图像"), loaded))
        return;
    Change(QStringLiteral("插入图像"), true, [this, &loaded] {
        ReplaceCurrentCell(TZrPicture());
        static_cast<TZrPicture *>(CurrentCell())->TakePicture(loaded);
    });
}

// ---- documents

void TfrmDesignel::NewTable()
{
    if (ZrReportCtrl1->HasLines()) {
        ZrShowWarning(QStringLiteral("新建表格前请关闭当前文档，或者删除当前页面的所有单元格!"));
        return;
    }
    TfrmZrNewTable form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    ZrReportCtrl1->Sheet().NewTable(form.UpDown1->Position(), form.UpDown2->Position());
    DocumentChanged();
    UpdateCaption();
}

void TfrmDesignel::OpenReport()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开Zr Report文件"), QString(),
                                                      QStringLiteral("报表文件(*.zpt);;所有文件 (*.*)"));
    if (file.isEmpty())
        return;
    try {
        if (!m_report->LoadFromFile(file))
            return;
    } catch (const EZrError &error) {
        ZrShowWarning(error.Message);
        return;
    }
    // The history belongs to the document that was shown.
    m_undo.clear();
    m_redo.clear();
    UpdateHistoryActions();
    SetReport(m_report);
}

void TfrmDesignel::CloseReport()
{
    if (m_report->LineCount() > 0 || m_report->GetSubPageCount() > 0) {
        const int answer = ZrConfirmCancel(QStringLiteral("是否保存当前报表修改?如果不想关闭当前文档请按\"取消\"按扭！"));
        if (answer == 0 || (answer == 1 && !SaveReport()))
            return;
    }
    ZrReportCtrl1->SetReport(m_report);
    m_report->Clear();
    m_report->FileName.clear();
    m_report->BlobField = TZrBlobField();
    m_undo.clear();
    m_redo.clear();
    UpdateHistoryActions();
    SetReport(m_report);
}

// ---- saving and closing

bool TfrmDesignel::SaveReport()
{
    QString fileName = m_report->FileName;
    if (fileName.isEmpty())
        fileName = QFileDialog::getSaveFileName(this, QStringLiteral("保存ZrReport文件"), QString(),
                                                QStringLiteral("ZrReport报表文件 (*.zpt);;所有文件(*.*)"));
    return !fileName.isEmpty() && SaveReportTo(fileName);
}

bool TfrmDesignel::SaveReportTo(const QString &fileName)
{
    ZrReportCtrl1->EndEdit();
    WriteFormulaBox();
    // Written beside the old style and renamed over it: a failure leaves the old one whole.
    // The document is written unbuffered and its length checked, since a short write of
    // the last buffer is not reported by the commit.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QSaveFile file(fileName);
    QString reason;
    if (!m_report->SaveToStream(document))
        reason = QStringLiteral("报表内容不能写出");
    else if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
             || file.write(document.data()) != document.data().size() || !file.commit())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting();
        ZrShowWarning(QStringLiteral("不能保存打印样式：%1\n%2").arg(fileName, reason));
        return false;
    }
    m_report->FileName = fileName;
    UpdateCaption();
    return true;
}

void TfrmDesignel::reject()
{
    if (!ZrReportCtrl1->HasLines()) {
        QDialog::reject();
        return;
    }
    switch (ZrConfirmCancel(QStringLiteral("退出前保存当前的报表文档吗?"))) {
    case 1:
        // A style that could not be saved keeps the window open, so that the work is not lost.
        if (!SaveReport())
            return;
        m_undo.clear();
        m_redo.clear();
        done(QDialog::Accepted);
        return;
    case 2:
        m_undo.clear();
        m_redo.clear();
        done(QDialog::Rejected);
        return;
    default:
        return;
    }
}
