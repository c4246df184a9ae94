// The designer's menus and toolbars: every command, its shortcut and what it runs.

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

// Every alignment button records its undo step under this one caption, whichever of the six
// buttons was pressed.
const QString AlignStep = QStringLiteral("设置对齐方式");
// The four outer edge bits together. 无边框 passes both masks with solid false, 所有边框 passes both with
// solid true, 外边框 passes only this one, and 内边框 passes only InnerEdges.
constexpr int OuterEdges = bmOuterLeft | bmOuterTop | bmOuterRight | bmOuterBottom;
constexpr int InnerEdges = bmInnerHorz | bmInnerVert;

} // namespace

// The action is parented to the dialog, so Qt deletes it with the dialog. Only actions given a
// name get an object name, so unnamed entries cannot be found by name.
QAction *TfrmDesignel::Action(const QString &caption, const char *name)
{
    auto *action = new QAction(caption, this);
    if (name)
        action->setObjectName(QLatin1String(name));
    return action;
}

// Builds the menu bar and the cell popup. It stores many actions in members (BOpen, BCopy, BCut,
// BPaste, BClear, MenuPrint, MenuPreview, DefStyleDesign, BStyler, MenuMerge, MenuUnmerge,
// MenuSplit, MenuInsertField, MenuInsertFunc, BLeftAlign, BRightAlign) that BuildToolBars adds to
// its tool bars, so it must run first. Otherwise those tool bar entries would be null pointers.
void TfrmDesignel::BuildMenus()
{
    auto *bar = new QMenuBar(this);
    // layout() is null until the dialog has a layout, so the layout must be installed before this
    // runs.
    layout()->setMenuBar(bar);
    // Connects triggered to a member function or lambda with the dialog as context, so the
    // connection ends with the dialog. It returns the action so creation, connection and storing
    // fit in one expression.
    const auto on = [this](QAction *action, auto &&slot) {
        connect(action, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return action;
    };
    // Commands shared by a menu entry, a tool button and the popup are one action each.
    const auto sheet = [this]() -> TZrSheetEditor & { return ZrReportCtrl1->Sheet(); };
    // Turns a change into a slot that goes through Change. Change records the undo snapshot under
    // the caption and does nothing when a selection is required but none exists.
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
    // Without a work directory the dialog starts at the report's own path. Otherwise it starts at
    // the report's file name inside the work directory. For example, work dir "/w" and FileName
    // "/a/b.zpt" give "/w/b.zpt".
    file->addAction(on(Action(QStringLiteral("另存为..."), "MenuSaveAs"), [this] {
        const QString start = m_workDir.isEmpty() ? m_report->FileName
                                                  : QDir(m_workDir).filePath(QFileInfo(m_report->FileName).fileName());
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("保存ZrReport文件"), start,
                                                          QStringLiteral("ZrReport报表文件 (*.zpt);;所有文件(*.*)"));
        // An empty name means the dialog was cancelled, so nothing is written.
        if (!name.isEmpty())
            SaveReportTo(name);
    }));
    file->addSeparator();
    // Page setup edits the control's report; size and layout are recomputed only when the form is
    // accepted.
    file->addAction(on(Action(QStringLiteral("页面属性(&E)"), "MenuPageSetup"), [this] {
        TZrPgOptForm form(this);
        if (form.Execute(ZrReportCtrl1->Report(), false)) {
            ZrReportCtrl1->CalcSize();
            ZrReportCtrl1->Relayout();
        }
    }));
    // Header and footer are edited on the shown page, so each sub-page keeps its own.
    MenuHeadFoot = on(Action(QStringLiteral("页眉页脚"), "MenuHeadFoot"), [this] {
        TZrReport &page = ShownPage();
        TZrpgHeadEdForm(this).Execute(page.Header(), page.Footer());
    });
    file->addAction(MenuHeadFoot);
    // The styler works on the shown page. The control is repainted afterwards whether or not
    // anything was changed.
    DefStyleDesign = on(Action(QStringLiteral("报表样式"), "DefStyleDesign"), [this] {
        TDglStylerManager manager(this);
        manager.SetReport(ShownPage());
        manager.exec();
        ZrReportCtrl1->update();
    });
    file->addAction(DefStyleDesign);
    file->addSeparator();
    // Preview and print run on the main report, which reaches its sub-pages through it; they need
    // SetReport to have been called.
    MenuPreview = on(Action(QStringLiteral("打印预览"), "MenuPreview"), [this] { m_report->Preview(); });
    MenuPrint = on(Action(QStringLiteral("打印"), "MenuPrint"), [this] { m_report->PrintWithDialog(); });
    file->addAction(MenuPreview);
    file->addAction(MenuPrint);
    // Prints the grid as designed, not filled with data, and only after the user confirms.
    file->addAction(on(Action(QStringLiteral("打印当前设计格式")), [this] {
        if (ZrConfirm(QStringLiteral("确定开始打印当前的设计内容吗?")))
            ZrReportCtrl1->PrintDesign();
    }));
    file->addSeparator();
    // Exit and BClose both call close(). For a QDialog that goes through reject(), where the save
    // question is asked.
    MenuExit = on(Action(QStringLiteral("退出(&X)"), "MenuExit"), [this] { close(); });
    file->addAction(MenuExit);

    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    MenuUndo = on(Action(QStringLiteral("撤消&U"), "MenuUndo"), &TfrmDesignel::Undo);
    MenuRedo = on(Action(QStringLiteral("重复&R"), "MenuRedo"), &TfrmDesignel::Redo);
    edit->addAction(MenuUndo);
    edit->addAction(MenuRedo);
    edit->addSeparator();
    // Copy and cut are not wrapped in Change. Paste is wrapped with needsSelection false, so it
    // runs without a selection, while clearing requires one.
    BCopy = on(Action(QStringLiteral("复制"), "BCopy"), [sheet] { sheet().CopyCells(); });
    BCut = on(Action(QStringLiteral("剪切"), "BCut"), [sheet] { sheet().CutCells(); });
    BPaste = on(Action(QStringLiteral("粘贴"), "BPaste"), changing(QStringLiteral("粘贴"), false, [sheet] { sheet().PasteCells(); }));
    BClear = on(Action(QStringLiteral("清除内容"), "BClear"), changing(QStringLiteral("清除内容"), true, [sheet] { sheet().ClearCells(); }));
    edit->addActions({BCopy, BCut, BPaste, BClear});
    edit->addSeparator();
    // The flag picks the edge: false aligns the left edges of the selected cells, true the right
    // edges.
    BLeftAlign = on(Action(QStringLiteral("左面对齐"), "BLeftAlign"), [sheet] { sheet().AlignCellEdges(false); });
    BRightAlign = on(Action(QStringLiteral("右面对齐"), "BRightAlign"), [sheet] { sheet().AlignCellEdges(true); });
    edit->addActions({BLeftAlign, BRightAlign});

    QMenu *table = bar->addMenu(QStringLiteral("表格(&T)"));
    // AddLine runs only when the control already has lines. Insert and delete do not require a
    // selection.
    MenuAddLine = on(Action(QStringLiteral("添加行(&A)"), "MenuAddLine"), changing(QStringLiteral("添加行"), false, [this, sheet] {
        if (ZrReportCtrl1->HasLines())
            sheet().AddLine();
    }));
    MenuInsertLine = on(Action(QStringLiteral("插入行(&I)"), "MenuInsertLine"), changing(QStringLiteral("插入行"), false, [sheet] { sheet().InsertLine(); }));
    MenuDeleteLine = on(Action(QStringLiteral("删除行(&D)"), "MenuDeleteLine"), changing(QStringLiteral("删除行"), false, [sheet] { sheet().DeleteSelectedLines(); }));
    table->addActions({MenuAddLine, MenuInsertLine, MenuDeleteLine});
    table->addSeparator();
    // Cell and column commands pass needsSelection true, so Change skips them when nothing is
    // selected.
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
    // Turns the selection bounds into a first and last line index for apply. These are always used
    // inside changing(..., true), so the bounds are read only when a selection exists.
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
    // Region copies check the selection themselves and warn the user, where Change would skip
    // silently. The undo snapshot is pushed before any cell moves, so undo restores the page as it
    // was.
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
            // The selected cells and bounds were already copied into locals, so clearing the
            // selection here does not lose what the copy needs.
            editor.ClearSelection();
            if (before)
                ShownPage().CopyRegionBefore(QRect(QPoint(bounds.Left, bounds.Top), QPoint(bounds.Right, bounds.Bottom)));
            else
                ShownPage().InsertCellCopies(selected, false);
            // Refreshes the control and the designer's state after the page was changed directly
            // rather than through Change.
            DocumentChanged();
        };
    };
    format->addAction(on(Action(QStringLiteral("向前套用所选区域格式"), "MenuRegionBefore"), region(true)));
    format->addAction(on(Action(QStringLiteral("向后套用所选区域格式"), "MenuRegionAfter"), region(false)));
    format->addSeparator();
    MenuMerge = on(Action(QStringLiteral("合并单元格(&C)"), "MenuMerge"), changing(QStringLiteral("合并单元格"), true, [sheet] { sheet().MergeSelection(); }));
    // Despite the member name, this is the vertical split; the horizontal one is MenuSplit.
    MenuUnmerge = on(Action(QStringLiteral("纵向拆分单元格"), "MenuUnmerge"), changing(QStringLiteral("拆分单元格"), true, [sheet] { sheet().UnmergeCell(); }));
    // The snapshot is pushed before trying the split along neighbouring cells. A result above zero
    // means that split happened and the snapshot stays as its undo step.
    MenuSplit = on(Action(QStringLiteral("拆分单元格(&L)"), "MenuSplit"), [this] {
        if (!ZrReportCtrl1->Sheet().HasSelection())
            return;
        PushUndo(QStringLiteral("横向拆分单元格"));
        if (ZrReportCtrl1->Sheet().SplitCellByNeighbour() > 0)
            return;
        // Nothing to follow: the split into the count asked for is the step.
        m_undo.pop_back();
        // The popped snapshot must also leave the undo buttons, otherwise they would offer a step
        // that no longer exists.
        UpdateHistoryActions();
        // Zero asks for a custom part count, the same path as 自定义分割 in the split drop-down.
        SplitIntoParts(0);
    });
    format->addActions({MenuMerge, MenuUnmerge, MenuSplit});
    // One action serves both the 格式 menu and the standard tool bar.
    BStyler = on(Action(QStringLiteral("单元格属性.."), "BStyler"), &TfrmDesignel::CellProperties);
    format->addAction(BStyler);

    QMenu *insert = bar->addMenu(QStringLiteral("插入(&I)"));
    // The field and function actions are also the formula bar's SpeedButton2 and SpeedButton3.
    MenuInsertField = on(Action(QStringLiteral("插入数据字段..."), "MenuInsertField"), &TfrmDesignel::InsertField);
    MenuInsertVar = on(Action(QStringLiteral("插入变量..."), "MenuInsertVar"), &TfrmDesignel::InsertVariable);
    MenuInsertFunc = on(Action(QStringLiteral("插入函数..."), "MenuInsertFunc"), &TfrmDesignel::InsertFunction);
    MenuInsertExpr = on(Action(QStringLiteral("插入表达式..."), "MenuInsertExpr"), &TfrmDesignel::InsertExpression);
    insert->addActions({MenuInsertField, MenuInsertVar, MenuInsertFunc, MenuInsertExpr});
    insert->addSeparator();
    insert->addAction(on(Action(QStringLiteral("插入图像..."), "MenuInsertPicture"), &TfrmDesignel::InsertPicture));
    // A chart replaces the current cell only when there is one and it is not already a chart. The
    // temporary TZrChart is passed as the prototype whose kind is copied.
    insert->addAction(on(Action(QStringLiteral("插入图表..."), "MenuInsertChart"), [this] {
        TZrReportCell *cell = CurrentCell();
        if (cell && !dynamic_cast<TZrChart *>(cell))
            Change(QStringLiteral("插入图表"), true, [this] { ReplaceCurrentCell(TZrChart()); });
    }));

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    // Help opens the file beside the program, or tells the user where to put it when it is
    // missing.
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

    // The popup reuses the menu's action objects, so each command has one handler wherever it is
    // chosen.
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
    // The dialog starts at the height, in millimetres, of the line holding the first selected
    // cell. The HasSelection check keeps front() off an empty selection, and the height is set
    // only on OK.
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

// Stacks three text-only tool bars into the given layout. Several buttons are the very actions
// BuildMenus created, so both show and run the same command.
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
    // An empty report is saved only after a confirmation that defaults to No. The caption is
    // refreshed either way.
    connect(BSave, &QAction::triggered, this, [this] {
        if (ZrReportCtrl1->HasLines() || ZrConfirmDefNo(QStringLiteral("该报表没有任何内容, 确定要保存吗？")))
            SaveReport();
        UpdateCaption();
    });
    // Print and preview on the tool bar are the menu's own actions.
    BPrint = MenuPrint;
    BView = MenuPreview;
    // The tool bar undo and redo buttons are separate actions from the menu entries but run the
    // same slots.
    BUnDo = Action(QStringLiteral("撤消"), "BUnDo");
    BReDo = Action(QStringLiteral("重复"), "BReDo");
    connect(BUnDo, &QAction::triggered, this, &TfrmDesignel::Undo);
    connect(BReDo, &QAction::triggered, this, &TfrmDesignel::Redo);
    standard->addActions({BOpen, BSave, BPrint, BView, BClear, BCut, BCopy, BPaste, BUnDo, BReDo, DefStyleDesign, BStyler});
    ScaleSelector = new QComboBox(standard);
    ScaleSelector->setObjectName(QStringLiteral("ScaleSelector"));
    // Index 2 selects 100%, matching the zoom the control starts with.
    ScaleSelector->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                             QStringLiteral("50%"), QStringLiteral("25%")});
    ScaleSelector->setCurrentIndex(2);
    // textActivated fires only on the user's choice. Removing "%" gives the zoom number, for
    // example "75%" becomes 75.
    connect(ScaleSelector, &QComboBox::textActivated, this, [this](const QString &text) {
        ZrReportCtrl1->SetZoom(QString(text).remove(QLatin1Char('%')).toInt());
    });
    standard->addWidget(ScaleSelector);
    standard->addSeparator();
    BRemoveBorders = Action(QStringLiteral("无边框"), "BRemoveBorders");
    BAllBorders = Action(QStringLiteral("所有边框"), "BAllBorders");
    BFrameBorders = Action(QStringLiteral("外边框"), "BFrameBorders");
    BInsideBorders = Action(QStringLiteral("内边框"), "BInsideBorders");
    // Each border button passes an edge mask and whether the edges are drawn (true) or removed
    // (false).
    connect(BRemoveBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges | InnerEdges, false); });
    connect(BAllBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges | InnerEdges, true); });
    connect(BFrameBorders, &QAction::triggered, this, [this] { SetBorderLines(OuterEdges, true); });
    connect(BInsideBorders, &QAction::triggered, this, [this] { SetBorderLines(InnerEdges, true); });
    standard->addActions({BRemoveBorders, BAllBorders, BFrameBorders, BInsideBorders});
    // Each entry is the member that receives the toggle, its object name and its edge mask.
    // Captions come from the parallel array by the same index, for example entry 2 is
    // BRightBorder, bmOuterRight and 右框.
    const std::pair<QAction **, std::pair<const char *, int>> edges[] = {
        {&BLeftBorder, {"BLeftBorder", bmOuterLeft}},   {&BVMidBorder, {"BVMidBorder", bmInnerVert}},
        {&BRightBorder, {"BRightBorder", bmOuterRight}}, {&BTopBorder, {"BTopBorder", bmOuterTop}},
        {&BHMidBorder, {"BHMidBorder", bmInnerHorz}},   {&BBottomBorder, {"BBottomBorder", bmOuterBottom}}};
    const QString edgeCaptions[] = {QStringLiteral("左框"), QStringLiteral("竖内框"), QStringLiteral("右框"),
                                    QStringLiteral("上框"), QStringLiteral("横内框"), QStringLiteral("下框")};
    int i = 0;
    for (const auto &[action, edge] : edges) {
        *action = toggle(edgeCaptions[i++], edge.first);
        // The toggle's checked state becomes the solid flag: checking draws that edge on the
        // selection and unchecking removes it.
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
    // The size box is editable, so both listed sizes and typed text reach SetFontSize as a string.
    SizeSelector->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        SizeSelector->addItem(QString::number(size));
    connect(SizeSelector, &QComboBox::textActivated, this, &TfrmDesignel::SetFontSize);
    formatting->addWidget(FontSelector);
    formatting->addWidget(SizeSelector);
    BBold = toggle(QStringLiteral("加粗"), "BBold");
    BItalic = toggle(QStringLiteral("斜体"), "BItalic");
    BUnderline = toggle(QStringLiteral("下划线"), "BUnderline");
    // Bold, italic and underline all call the same slot, which applies the three together.
    for (QAction *style : {BBold, BItalic, BUnderline}) {
        connect(style, &QAction::triggered, this, &TfrmDesignel::SetFontStyle);
        formatting->addAction(style);
    }
    formatting->addSeparator();
    // Gives the buttons tags 0, 1, 2 in the order listed: left, centre, right, or top, centre,
    // bottom. A QActionGroup is exclusive by default, so only one button per group stays checked.
    const auto alignGroup = [&](std::initializer_list<std::pair<QAction **, std::pair<const char *, QString>>> buttons,
                                bool horizontal) {
        auto *group = new QActionGroup(this);
        int tag = 0;
        for (const auto &[action, name] : buttons) {
            *action = toggle(name.second, name.first);
            group->addAction(*action);
            // tag and horizontal are captured by value, so each button keeps the number it had
            // when it was connected; tag is incremented only after.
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
    // The merge and split buttons are the menu's actions; BSplit also carries the split drop-down.
    BMerge = MenuMerge;
    BMergeLines = MenuUnmerge;
    BSplit = MenuSplit;
    auto *splits = new QMenu(this);
    // 自动分割 triggers MenuSplit, so it first tries the neighbour split and then falls back to
    // asking.
    splits->addAction(QStringLiteral("自动分割"), MenuSplit, &QAction::trigger);
    splits->addSeparator();
    const QString parts[] = {QStringLiteral("一分为二"), QStringLiteral("一分为三"), QStringLiteral("一分为四"),
                             QStringLiteral("一分为五")};
    // n runs from 0 to 3, giving splits into 2, 3, 4 and 5 parts.
    for (int n = 0; n < 4; ++n)
        splits->addAction(parts[n], this, [this, n] { SplitIntoParts(n + 2); });
    splits->addSeparator();
    splits->addAction(QStringLiteral("自定义分割..."), this, [this] { SplitIntoParts(0); });
    // Attaching the menu to the action gives its tool button a drop-down.
    BSplit->setMenu(splits);
    formatting->addActions({BMerge, BMergeLines, BSplit});
    // A click applies the button's current colour to the selection; its drop-down arrow opens the
    // shared palette for that button. The text button starts with colour value 0 and the fill
    // button with ZrWhite.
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
    // Runs once both colour buttons exist.
    BuildPalette();
    // Checked sets wrap mode 1 and unchecked sets 0, on the selected cells only.
    BStretch = toggle(QStringLiteral("自动调整字体大小"), "BStretch");
    connect(BStretch, &QAction::triggered, this, [this](bool down) {
        Change(QStringLiteral("设置文本控制方式"), true, [this, down] { ZrReportCtrl1->Sheet().SetWrapMode(down ? 1 : 0); });
    });
    formatting->addAction(BStretch);

    QToolBar *formula = toolBar("ToolBar2");
    PanelPos = new QLabel(QStringLiteral("第1行第2格"), formula);
    PanelPos->setObjectName(QStringLiteral("PanelPos"));
    // The minimum width fits a three-digit line and two-digit cell position plus 8 pixels, so the
    // label does not resize as the position changes.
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
    // textEdited fires only for user edits, not for text set by code. A trimmed text starting with
    // '=', or starting with a quote and containing '.', is held back as a formula: "=SUM(a)" and
    // "'t.f" wait for editing to finish, while "abc" is written to the cell at once. m_updating
    // stops writes while the box is being filled from the cell.
    connect(TextEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        m_formulaPending = trimmed.startsWith(QLatin1Char('='))
                           || (trimmed.startsWith(QLatin1Char('\'')) && trimmed.contains(QLatin1Char('.')));
        if (!m_formulaPending && !m_updating && CurrentCell()) {
            CurrentCell()->SetText(text);
            ZrReportCtrl1->update();
        }
    });
    // Enter or leaving the box writes held-back formulas through WriteFormulaBox.
    connect(TextEd, &QLineEdit::editingFinished, this, &TfrmDesignel::WriteFormulaBox);
    // The F2 action is added to the dialog, so the shortcut works anywhere in the window and moves
    // focus to the formula box.
    auto *focusFormula = new QAction(this);
    focusFormula->setShortcut(Qt::Key_F2);
    connect(focusFormula, &QAction::triggered, TextEd, qOverload<>(&QWidget::setFocus));
    addAction(focusFormula);
}
