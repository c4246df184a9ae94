/*
 * Runs the MDI window for entering and viewing accounting vouchers. OpenVoucherForm checks access
 * and maps the opener's mode to 'E' or 'I'. It then has the window build its header boxes, line
 * grid, signature footer and actions, and load the voucher. LoadVoucher fills Document, Head and
 * Lines through m_saver; ShowStoredHead and ShowStoredLines then turn the stored state into
 * visible boxes, state marks and action enablement. Header boxes copy their text into Head through
 * TakeHeadBoxes as the user types or leaves them. Closing asks about unsaved work and can save
 * first.
 */
#include "uAccountBillVoucherForm.h"

#include "AccountingPeriods.h"
#include "DetailLedgerHook.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "ToolBarVisibility.h"
#include "VoucherGrid.h"
#include "uAccountVoucherMessageBox.h"
#include "uCardDispatch.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uOtherVoucherInputOutWizard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown both when the window is opened and when LoadVoucher is refused a voucher because the
// server's access check answered 1.
const QString kNoSubjectRights = QStringLiteral("该凭证的部分科目您没有权限查看，所以您不能查看这张凭证！");

// An information box that offers only myok.
void Tell(const QString &caption, const QString &text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// The title as an accountant's paper voucher prints it: spaced, with a double rule below.
QPixmap TitlePicture(const QString &title)
{
    const QFont font = TfrmBaseForm::DesignFont(QStringLiteral("黑体"), 26);
    // Splitting on an empty separator and skipping empty parts gives one part per character, so
    // "记账凭证" becomes "记 账 凭 证".
    const QString spaced = title.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const QFontMetrics fm(font);
    // The extra 12 pixels of height leave room under the text for the two rules drawn at h - 7 and
    // h - 3.
    const int w = fm.horizontalAdvance(spaced) + 16, h = fm.height() + 12;
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(QColor(0x80, 0, 0));
    p.drawText(QRect(0, 0, w, fm.height()), Qt::AlignCenter, spaced);
    p.drawLine(4, h - 7, w - 5, h - 7);
    p.drawLine(4, h - 3, w - 5, h - 3);
    return picture;
}

} // namespace

// Returns 3 and opens nothing when HasRight(200) fails. Otherwise it returns 0, whether or not
// OpenVoucherForm actually produced a window.
int ShowVoucherForm(int KindCode, int BillID, QChar State, QChar Mode, QChar SourceFlag)
{
    Q_UNUSED(SourceFlag);
    if (!HasRight(200))
        return 3;
    OpenVoucherForm(KindCode, BillID, State, Mode);
    return 0;
}

TfrmBill_AccountForm *OpenVoucherForm(int KindCode, int BillID, QChar State, QChar Mode)
{
    // The options and default subjects as they stand when the window opens.
    LoadSystemOptions();
    // The default subject ids are loaded only while the list is empty, so they are read once and
    // then reused.
    if (AccountSubjectIDs.isEmpty())
        LoadDefaultSubjectIDs();
    // The server decides who may see a voucher: another operator's needs right 418.
    if (BillID >= 1 && DataModule1->GetAppServer().CheckVoucherAccess(BillID, DataModule1->GetOperatorID()) == 1) {
        // Managers and holders of right 418 are told the voucher has subjects they may not see.
        // Anyone else is told they may not see another operator's voucher.
        const bool seesOthers = DataModule1->IsOperatorManager() || HasRight(418, false);
        Tell(QStringLiteral("提示"), seesOthers ? kNoSubjectRights : QStringLiteral("你没有权限查看他人凭证！"));
        return nullptr;
    }
    auto *window = new TfrmBill_AccountForm;
    window->Head.KindCode = KindCode;
    window->FillVoucherTypes();
    window->Modified = false;
    // This step must come before the mode mapping below, because it reads the opener's own 'V' or
    // 'F' to hide actions.
    window->ApplyOpenerMode(Mode);
    // 'F' opens as 'E' and 'V' opens as 'I'. Any other mode passes through unchanged.
    const QChar mode = Mode == u'F' ? u'E' : Mode == u'V' ? u'I' : Mode;
    // A read-only voucher is loaded first and locked afterwards, so the SetVoucherEditable that
    // LoadVoucher may call for an unaudited or new voucher cannot unlock it. In edit mode the
    // window is unlocked first, so the load can still lock an audited or red-reversed voucher.
    if (mode == u'I') {
        window->Mode = u'I';
        window->LoadVoucher(KindCode, BillID, State);
        window->SetVoucherReadOnly();
    } else {
        window->Mode = mode;
        window->SetVoucherEditable();
        window->LoadVoucher(KindCode, BillID, State);
    }
    // The window deletes itself when it closes, so the returned pointer is valid only while the
    // window is open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, FindMainWindow());
    window->date_edit->setFocus();
    // Only a new voucher that the user can edit gets the note about the working date.
    if (BillID == 0 && window->Mode != u'I')
        window->TellWorkingDateOutsidePeriod();
    return window;
}

TfrmBill_AccountForm::TfrmBill_AccountForm(QWidget *parent) : TfrmBaseForm(parent)
{
    SetMdiChild(true);
    setWindowTitle(QStringLiteral("记账凭证"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Text-only buttons show each action's short icon text, set in BuildActions.
    TBToolbar = new QToolBar(this);
    TBToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(TBToolbar);
    HideWhileEmpty(TBToolbar);
    pnlBack = new QWidget(this);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    pnlBack->setAutoFillBackground(true);
    QPalette back = pnlBack->palette();
    back.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    pnlBack->setPalette(back);
    layout->addWidget(pnlBack, 1);
    auto *inner = new QVBoxLayout(pnlBack);
    inner->setContentsMargins(16, 8, 16, 8);
    BuildHeader(inner);
    normal_grid = new TVNAccountGrid(pnlBack);
    normal_grid->SetTotalText(QStringLiteral("合   计"));
    normal_grid->SetSubjectText(QStringLiteral("会  计  科  目"));
    normal_grid->SetAbstractText(QStringLiteral("摘   要"));
    normal_grid->SetDebitText(QStringLiteral("借方金额"));
    normal_grid->SetLendText(QStringLiteral("贷方金额"));
    btnAuxItems = new QToolButton(pnlBack);
    btnAuxItems->setObjectName(QStringLiteral("btnAuxItems"));
    btnAuxItems->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnAuxItems->setToolTip(QStringLiteral("辅助核算"));
    btnAuxItems->setAutoRaise(true);
    btnAuxItems->setFocusPolicy(Qt::NoFocus);   // the grid keeps its current line
    // Page 0 of the line's auxiliary items. The grid's own client, department, person, price and
    // quantity clicks below open pages 4, 1, 2 and 5.
    connect(btnAuxItems, &QToolButton::clicked, this, [this] { EditLineAuxItems(0); });
    auto *gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addWidget(normal_grid);
    gridRow->addWidget(btnAuxItems, 0, Qt::AlignTop);
    gridRow->addStretch(1);
    inner->addLayout(gridRow);
    BuildFooter(inner);
    inner->addStretch(1);
    CashFlowGrid = new TStringExGrid(this);
    CashFlowGrid->SetCreateLinkGrid(true);
    CashFlowGrid->hide();
    BuildActions();
    BuildPrint();

    connect(normal_grid, &TVNAccountGrid::OnEnterKeyDown, this, [this] { GridEnterKey(); });
    connect(normal_grid, &TVNAccountGrid::OnButtonClick, this, [this] { GridButtonClick(); });
    connect(normal_grid, &TVNAccountGrid::OnButtonEditExit, this, [this] { ShowLinePrice(normal_grid->Row()); });
    // The last selected cell is recorded here. LoadVoucher resets it to row 1, column 3.
    connect(normal_grid, &TVNAccountGrid::OnSelectCells, this, [this](QObject *, int row, int col) {
        SelectedRow = row;
        SelectedCol = col;
    });
    connect(normal_grid, &TVNAccountGrid::OnMouseDown, this, [this] { GridMouseDown(); });
    connect(normal_grid, &TVNAccountGrid::OnClientClick, this, [this] { EditLineAuxItems(4); });
    connect(normal_grid, &TVNAccountGrid::OnDepClick, this, [this] { EditLineAuxItems(1); });
    connect(normal_grid, &TVNAccountGrid::OnPersonClick, this, [this] { EditLineAuxItems(2); });
    for (auto signal : {&TVNAccountGrid::OnPriceClick, &TVNAccountGrid::OnQtyClick})
        connect(normal_grid, signal, this, [this] {
            // A line marked "T" as read-only does not open the price or quantity page.
            if (Lines[normal_grid->Row()].ReadOnlyMark != QLatin1String("T"))
                EditLineAuxItems(5);
        });
    // Keys of the grid's cells pass here first: Down on the last row may add a line only
    // where lines may be added.
    for (QWidget *w : normal_grid->findChildren<QWidget *>())
        w->installEventFilter(this);
    // The starting width follows the grid's design width, plus 40 pixels for the panel's 16-pixel
    // margins and the aux button.
    resize(normal_grid->DesignWidth() + 40, 620);
    FormCreate();
}

TfrmBill_AccountForm::~TfrmBill_AccountForm() = default;

void TfrmBill_AccountForm::BuildHeader(QVBoxLayout *layout)
{
    auto *title = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("记账凭证"), pnlBack);
    Label3->setFont(DesignFont(QStringLiteral("黑体"), 26));
    Label3->setStyleSheet(QStringLiteral("color: #800000"));
    imgTitle = new QLabel(pnlBack);
    lblFlag = new QLabel(pnlBack);
    lblFlag->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    shpFlag = new QFrame(pnlBack);
    shpFlag->setFrameShape(QFrame::Box);
    shpFlag->setStyleSheet(QStringLiteral("color: red"));
    auto *flagLayout = new QHBoxLayout(shpFlag);
    flagLayout->setContentsMargins(4, 2, 4, 2);
    flagLayout->addWidget(lblFlag);
    lblJxcBillType = new QLabel(QStringLiteral("单据类型"), pnlBack);
    lblJxcBillTypeV = new QLabel(pnlBack);
    lblJxcBillNumber = new QLabel(QStringLiteral("单据编号"), pnlBack);
    lblJxcBillNumberV = new QLabel(pnlBack);
    title->addWidget(shpFlag);
    title->addStretch(1);
    title->addWidget(Label3);
    title->addWidget(imgTitle);
    title->addStretch(1);
    for (QLabel *l : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
        title->addWidget(l);
    layout->addLayout(title);

    auto *boxes = new QHBoxLayout;
    lblVoucherType = new QLabel(pnlBack);
    lblVoucherType->setFont(DesignFont(QStringLiteral("宋体"), 14));
    lblVoucherType->setCursor(Qt::PointingHandCursor);
    lblVoucherType->installEventFilter(this);
    cbCountType = new QComboBox(pnlBack);
    // The type combo stays hidden until the user clicks lblVoucherType (see eventFilter). Its item
    // data holds each type's vtid.
    cbCountType->hide();
    cbCountType->installEventFilter(this);
    number_edit = new TExEdit(pnlBack);
    number_edit->setMaxLength(9);
    number_edit->setFixedWidth(90);
    number_edit->Button().SetVisible(true);
    date_edit = new TExEdit(pnlBack);
    // The mask accepts only digits, in the form yyyy-mm-dd, and shows unfilled positions as
    // underscores.
    date_edit->setInputMask(QStringLiteral("9999-99-99;_"));
    date_edit->setMaxLength(10);
    date_edit->setFixedWidth(110);
    attach_edit = new TExEdit(pnlBack);
    attach_edit->setFixedWidth(50);
    base_edit = new TExEdit(pnlBack);
    base_edit->setMaxLength(60);
    boxes->addWidget(lblVoucherType);
    boxes->addWidget(cbCountType);
    // Each caption names its box (also the box's field in print).
    const auto captioned = [this, boxes](const char *name, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, pnlBack);
        label->setObjectName(QLatin1String(name));
        label->setBuddy(box);
        boxes->addWidget(label);
        // Only the remark box gets a stretch factor, so it takes up the spare width of the row.
        boxes->addWidget(box, box == base_edit ? 2 : 0);
    };
    captioned("lblNumber", QStringLiteral("字 第"), number_edit);
    boxes->addWidget(new QLabel(QStringLiteral("号"), pnlBack));
    boxes->addStretch(1);
    captioned("lblDate", QStringLiteral("制单日期："), date_edit);
    boxes->addStretch(1);
    captioned("lblAttach", QStringLiteral("附件张数："), attach_edit);
    captioned("lblBase", QStringLiteral("备注："), base_edit);
    layout->addLayout(boxes);

    for (TExEdit *box : {date_edit, number_edit, attach_edit, base_edit}) {
        box->installEventFilter(this);
        // textEdited fires only for user typing, never for setText. Loading a voucher therefore
        // neither marks it modified nor writes back into Head.
        connect(box, &QLineEdit::textEdited, this, [this] {
            SetModified();
            TakeHeadBoxes();
        });
    }
    // The number box's button asks the server again for the next number of the current kind.
    connect(number_edit, &TCustomExEdit::OnButtonClick, this, [this] { SetNextNumber(Head.KindCode); });
    // activated fires only when the user picks an item. The number is refetched because the
    // server's next number depends on Head.CountType, which SelectVoucherType has just changed.
    connect(cbCountType, &QComboBox::activated, this, [this](int index) {
        SelectVoucherType(index);
        SetNextNumber(Head.KindCode);
        SetModified();
    });
}

void TfrmBill_AccountForm::BuildFooter(QVBoxLayout *layout)
{
    auto *footer = new QHBoxLayout;
    // Each caption is followed by an empty value label that is later filled with an operator's
    // name. A stretch after each pair spreads the five pairs across the row.
    const auto pair = [this, footer](const QString &caption) {
        auto *label = new QLabel(caption, pnlBack);
        footer->addWidget(label);
        auto *value = new QLabel(pnlBack);
        label->setBuddy(value);
        value->setMinimumWidth(70);
        footer->addWidget(value);
        footer->addStretch(1);
        return value;
    };
    man_edit = pair(QStringLiteral("会计主管："));
    account_edit = pair(QStringLiteral("记账："));
    check_edit = pair(QStringLiteral("审核："));
    casher_edit = pair(QStringLiteral("出纳："));
    input_edit = pair(QStringLiteral("制单："));
    layout->addLayout(footer);
}

void TfrmBill_AccountForm::BuildActions()
{
    // The shortcut context is limited to this window and its children, so with several voucher
    // windows open a key acts only in the focused one. The button text falls back to the caption
    // when no short text is given.
    const auto make = [this](const QString &caption, const QString &button, const QKeySequence &key) {
        auto *a = new QAction(caption, this);
        a->setIconText(button.isEmpty() ? caption : button);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        return a;
    };
    acFirst = make(QStringLiteral("首张凭证"), QStringLiteral("首张"), Qt::Key_Home);
    acPrev = make(QStringLiteral("上张凭证"), QStringLiteral("上张"), Qt::Key_PageUp);
    acNext = make(QStringLiteral("下张凭证"), QStringLiteral("下张"), Qt::Key_PageDown);
    acLast = make(QStringLiteral("末张凭证"), QStringLiteral("末张"), Qt::Key_End);
    acSearch = make(QStringLiteral("查询"), QStringLiteral("查找"), QKeySequence(Qt::CTRL | Qt::Key_K));
    acGetVoucher = make(QStringLiteral("调阅凭证"), QStringLiteral("调凭证"), {});
    acNew = make(QStringLiteral("新增"), QStringLiteral("新增凭证"), Qt::Key_F5);
    acSave = make(QStringLiteral("保存"), QString(), Qt::Key_F6);
    acSaveDraft = make(QStringLiteral("存为草稿"), QString(), {});
    acDelete = make(QStringLiteral("删除"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acInsertEntry = make(QStringLiteral("插入分录"), QStringLiteral("插分"), QKeySequence(Qt::CTRL | Qt::Key_I));
    acDeleteEntry = make(QStringLiteral("删除分录"), QStringLiteral("删分"), QKeySequence(Qt::CTRL | Qt::Key_D));
    // Space and = are the money cells' own keys.
    acDLSwitch = make(QStringLiteral("切换分录"), QString(), {});
    acAutoBalance = make(QStringLiteral("自动找平"), QString(), {});
    acCurrentBalance = make(QStringLiteral("当前余额"), QString(), QKeySequence(Qt::CTRL | Qt::Key_B));
    acCashFlow = make(QStringLiteral("流量"), QString(), QKeySequence(Qt::CTRL | Qt::Key_L));
    acCashFlow->setToolTip(QStringLiteral("现金流量"));
    acDetailAccount = make(QStringLiteral("联查明细账"), QString(), QKeySequence(Qt::CTRL | Qt::Key_T));
    acBTypeDetail = make(QStringLiteral("查看单位详情"), QString(), {});
    acETypeDetail = make(QStringLiteral("查看职员详情"), QString(), {});
    acRPSign = make(QStringLiteral("出纳签字"), QStringLiteral("签字"), QKeySequence(Qt::CTRL | Qt::Key_S));
    acAuditing = make(QStringLiteral("审核(&A)"), QStringLiteral("审核"), QKeySequence(Qt::CTRL | Qt::Key_A));
    acUnAuditing = make(QStringLiteral("取消审核(&U)"), QStringLiteral("消审"), QKeySequence(Qt::CTRL | Qt::Key_U));
    acAuditingError = make(QStringLiteral("审核标错(&E)"), QStringLiteral("标错"), QKeySequence(Qt::CTRL | Qt::Key_E));
    acRed = make(QStringLiteral("红冲凭证"), QStringLiteral("红冲"), QKeySequence(Qt::CTRL | Qt::Key_R));
    tbRecordoneVch = make(QStringLiteral("记账"), QString(), {});
    tbUnRecordoneVch = make(QStringLiteral("反记账"), QString(), {});
    acExport = make(QStringLiteral("导出凭证(&X)"), QStringLiteral("导出"), QKeySequence(Qt::CTRL | Qt::Key_X));
    acImport = make(QStringLiteral("导入凭证"), QString(), {});
    acPrint = make(QStringLiteral("打印(&P)"), QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P));
    acAssistantAccount = make(QStringLiteral("辅助账查询"), QString(), QKeySequence(Qt::CTRL | Qt::Key_M));
    acFind = make(QStringLiteral("查找分单"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F));
    acExit = make(QStringLiteral("退出(&E)"), QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // What this window does not offer yet stays visible and disabled, and says so.
    const QString later = QStringLiteral("此功能在本版本中尚未提供");
    // These two actions stay disabled and carry a note in both status tip and tooltip.
    for (QAction *a : {acAssistantAccount, acFind}) {
        a->setEnabled(false);
        a->setStatusTip(later);
        a->setToolTip(later);
    }

    // The ledger comes with the books, which register it.
    if (!ShowDetailLedgerHook()) {
        acDetailAccount->setEnabled(false);
        acDetailAccount->setStatusTip(QStringLiteral("明细账在本版本中尚未提供"));
        acDetailAccount->setToolTip(acDetailAccount->statusTip());
    }
    for (QAction *a : {acFirst, acPrev, acNext, acLast, acSearch, acGetVoucher, acNew, acSave, acSaveDraft, acDelete})
        TBToolbar->addAction(a);
    TBToolbar->addSeparator();
    for (QAction *a : {acInsertEntry, acDeleteEntry, acCurrentBalance, acCashFlow})
        TBToolbar->addAction(a);
    // 联查 opens its menu on any click and has no default action of its own.
    auto *linked = new QToolButton(TBToolbar);
    linked->setText(QStringLiteral("联查"));
    linked->setPopupMode(QToolButton::InstantPopup);
    auto *linkedMenu = new QMenu(linked);
    linkedMenu->addAction(acDetailAccount);
    linkedMenu->addSeparator();
    linkedMenu->addAction(acETypeDetail);
    linkedMenu->addAction(acBTypeDetail);
    linked->setMenu(linkedMenu);
    TBToolbar->addWidget(linked);
    TBToolbar->addSeparator();
    for (QAction *a : {acRPSign, acAuditing, acUnAuditing, acAuditingError, acRed, tbRecordoneVch, tbUnRecordoneVch})
        TBToolbar->addAction(a);
    TBToolbar->addSeparator();
    // 导出 exports at a click and drops down 导出凭证 and 导入凭证.
    auto *exchange = new QToolButton(TBToolbar);
    // MenuButtonPopup makes a click on the button run acExport, while the arrow opens the
    // export/import menu.
    exchange->setDefaultAction(acExport);
    exchange->setPopupMode(QToolButton::MenuButtonPopup);
    auto *exchangeMenu = new QMenu(exchange);
    exchangeMenu->addAction(acExport);
    exchangeMenu->addAction(acImport);
    exchange->setMenu(exchangeMenu);
    TBToolbar->addWidget(exchange);
    for (QAction *a : {acPrint, acExit})
        TBToolbar->addAction(a);

    // Each navigation action carries the value that MoveTo receives when it is triggered.
    acFirst->setData(3);
    acPrev->setData(1);
    acNext->setData(0);
    acLast->setData(4);
    for (QAction *a : {acFirst, acPrev, acNext, acLast})
        connect(a, &QAction::triggered, this, [this, a] { MoveTo(a->data().toInt()); });
    connect(acNew, &QAction::triggered, this, [this] { acNewExecute(); });
    connect(acGetVoucher, &QAction::triggered, this, [this] { acGetVoucherExecute(); });
    connect(acSearch, &QAction::triggered, this, [this] { acSearchExecute(); });
    connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    connect(acSaveDraft, &QAction::triggered, this, [this] { SaveAsDraft(); });
    connect(acExit, &QAction::triggered, this, [this] { close(); });
    connect(acInsertEntry, &QAction::triggered, this, [this] { acInsertEntryExecute(); });
    connect(acDeleteEntry, &QAction::triggered, this, [this] { acDeleteEntryExecute(); });
    // Swapping an amount's side does nothing while the voucher is read-only.
    connect(acDLSwitch, &QAction::triggered, this, [this] {
        if (Mode != u'I')
            normal_grid->SwapCurrentAmount();
    });
    connect(acAutoBalance, &QAction::triggered, this, [this] {
        if (Mode != u'I')
            normal_grid->BalanceCurrentAmount();
        SetModified();
    });
    connect(acCurrentBalance, &QAction::triggered, this, [this] { acCurrentBalanceExecute(); });
    connect(acCashFlow, &QAction::triggered, this, [this] { acCashFlowExecute(); });
    connect(acDetailAccount, &QAction::triggered, this, [this] { acDetailAccountExecute(); });
    // Export and import open their dialog only when HasRight(259) or HasRight(258) respectively
    // passes. Otherwise nothing is shown.
    connect(acExport, &QAction::triggered, this, [this] {
        if (HasRight(259))
            ShowVoucherImportExport(2, this);
    });
    connect(acImport, &QAction::triggered, this, [this] {
        if (HasRight(258))
            ShowVoucherImportExport(1, this);
    });
    // The unit's and the employee's cards of the current line, read-only.
    connect(acBTypeDetail, &QAction::triggered, this,
            [this] { ShowBasicInfoRecord(u'B', Lines[normal_grid->Row()].ClientID.trimmed()); });
    connect(acETypeDetail, &QAction::triggered, this,
            [this] { ShowBasicInfoRecord(u'E', Lines[normal_grid->Row()].PersonID.trimmed()); });
    connect(acRPSign, &QAction::triggered, this, [this] { acRPSignExecute(); });
    connect(acAuditing, &QAction::triggered, this, [this] { acAuditingExecute(); });
    connect(acUnAuditing, &QAction::triggered, this, [this] { acUnAuditingExecute(); });
    connect(acAuditingError, &QAction::triggered, this, [this] { acAuditingErrorExecute(); });
    connect(tbRecordoneVch, &QAction::triggered, this, [this] { tbRecordoneVchExecute(); });
    connect(tbUnRecordoneVch, &QAction::triggered, this, [this] { tbUnRecordoneVchExecute(); });
    connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });
    connect(acRed, &QAction::triggered, this, [this] { acRedExecute(); });
}

void TfrmBill_AccountForm::ApplyOpenerMode(QChar AMode)
{
    // Only openers 'V' and 'F' change the actions. Both hide navigation, search, new, delete and
    // draft.
    if (AMode != u'V' && AMode != u'F')
        return;
    for (QAction *a : {acFirst, acPrev, acNext, acLast, acSearch, acNew, acDelete, acSaveDraft})
        a->setVisible(false);
    if (AMode == u'V') {
        acSave->setVisible(false);
        return;
    }
    for (QAction *a : {acRPSign, acAuditing, acUnAuditing, acAuditingError})
        a->setVisible(false);
    // From the fixed-asset decrease window 保存 only closes.
    disconnect(acSave, &QAction::triggered, this, nullptr);
    connect(acSave, &QAction::triggered, this, [this] { close(); });
}

const QStringList &TfrmBill_AccountForm::TitlePictures()
{
    static const QStringList titles{QStringLiteral("记账凭证"),     QStringLiteral("收款凭证"),
                                    QStringLiteral("付款凭证"),     QStringLiteral("现金收款凭证"),
                                    QStringLiteral("现金付款凭证"), QStringLiteral("银行收款凭证"),
                                    QStringLiteral("银行付款凭证"), QStringLiteral("转账凭证")};
    return titles;
}

int TfrmBill_AccountForm::TitlePictureIndex(const QString &title)
{
    // A title not in the list gives indexOf -1, which becomes 0. For example, " 转账凭证 " is trimmed
    // and gives 7.
    return std::max(0, int(TitlePictures().indexOf(title.trimmed())));
}

void TfrmBill_AccountForm::FillVoucherTypes()
{
    VoucherTypes.clear();
    cbCountType->clear();
    // QueryDataSet2 is shared through DataModule1, so it is closed again once the rows have been
    // copied into VoucherTypes.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (OpenSqlIntoDataSet(QStringLiteral("select * from AAAAAHS where GroupNo = ") +
                               QString::number(SetState::VoucherTypeGroup()),
                           ds)) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const auto text = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)).AsString(); };
            VoucherTypes.append({ds->FieldByName(QStringLiteral("vtid")).AsInteger(), text("vtName"),
                                 text("vtShortName"), text("dContain"), text("lContain"), text("dlContain"),
                                 text("dNotContain"), text("lNotContain"), text("dlNotContain")});
            // VoucherTypes and the combo are filled in step, so a combo index is also an index
            // into VoucherTypes.
            cbCountType->addItem(VoucherTypes.last().Name, VoucherTypes.last().vtid);
        }
        ds->Close();
    }
    // With no rows, Head.CountType and the title keep whatever values they had.
    if (!VoucherTypes.isEmpty())
        SelectVoucherType(0);
}

void TfrmBill_AccountForm::SelectVoucherType(int index)
{
    // An index of -1 from an empty combo, or any index past the list, leaves the window unchanged.
    if (index < 0 || index >= VoucherTypes.size())
        return;
    cbCountType->setCurrentIndex(index);
    Head.CountType = VoucherTypes[index].vtid;
    lblVoucherType->setText(VoucherTypes[index].ShortName);
    const QString title = VoucherTypes[index].Name.trimmed();
    Label3->setText(title);
    // A title of the picture list shows its picture; any other shows as text.
    const bool pictured = TitlePictures().contains(title);
    if (pictured)
        imgTitle->setPixmap(TitlePicture(TitlePictures().at(TitlePictureIndex(title))));
    imgTitle->setVisible(pictured);
    Label3->setVisible(!pictured);
}

void TfrmBill_AccountForm::SetNextNumber(int Kind)
{
    QString number;
    // The server receives the date text as typed and the current Head.CountType. The next number
    // therefore depends on both.
    DataModule1->GetAppServer().GetNextVoucherNumber(2, Kind, date_edit->text(), QString(), Head.CountType, number);
    // A date in no period has no next number: the box keeps what it had.
    if (number.isEmpty())
        return;
    // Head keeps the integer form, while the box shows the server's text exactly as returned.
    Head.Number = StrToIntLead(number);
    number_edit->setText(number);
}

void TfrmBill_AccountForm::ClearLinesAndGrid()
{
    Lines.Clear();
    // The grid always keeps at least one row. It is emptied field by field; lfEditable is skipped,
    // and the row is made editable just below.
    normal_grid->SetRowCount(1);
    for (int field = 1; field <= TVNAccountGrid::FieldCount; ++field)
        if (field != TVNAccountGrid::lfEditable)
            normal_grid->SetCells(field, 1, QString());
    normal_grid->SetClientCaption(1, QStringLiteral("客　户"));
    normal_grid->SetRowEditable(1, true);
    // Totals are recalculated so that 合计 reflects the empty row.
    normal_grid->CalcTotals();
    normal_grid->SetRow(1);
}

void TfrmBill_AccountForm::LoadVoucher(int AKindCode, int ABillID, QChar AState)
{
    // m_loading stops the focus-out handlers in eventFilter from reformatting boxes or writing
    // them into Head while they are refilled.
    setUpdatesEnabled(false);
    m_loading = true;
    Head.Unfinished = false;
    // Delete is offered only when the option does not hide it and navigation is visible, which is
    // not the case for windows opened with 'V' or 'F'.
    acDelete->setVisible(!GetSysOption(SetOption::HideVoucherDelete) && acFirst->isVisible());
    // On refusal the window returns before Document.Reset, so the previous voucher stays on
    // screen.
    if (ABillID != 0 && DataModule1->GetAppServer().CheckVoucherAccess(ABillID, DataModule1->GetOperatorID()) == 1) {
        Tell(QStringLiteral("提示"), kNoSubjectRights);
        m_loading = false;
        setUpdatesEnabled(true);
        return;
    }
    // A new voucher keeps the voucher type chosen last.
    const int countType = Head.CountType;
    // Reset starts from the working date, which then becomes the date box's text for a new
    // voucher.
    Document.Reset(AKindCode, DataModule1->GetWorkingDateText());
    Head.CountType = countType;
    Head.BillID = ABillID;
    Head.State = AState;
    SourceBillID = SourceBillType = 0;
    // The cash-flow grid's Tag is set back to 0 for each voucher loaded.
    CashFlowGrid->setProperty("Tag", 0);
    lblFlag->hide();
    shpFlag->hide();
    for (QLabel *l : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
        l->hide();
    ClearLinesAndGrid();
    bool foreign = false;
    // A nonzero BillID is read from the server. Zero starts a blank voucher.
    if (Head.BillID != 0) {
        cbCountType->hide();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        man_edit->setText(DataModule1->GetSupervisorName());
        if (ShowStoredVoucher()) {
            // The grid shows foreign-money columns only if at least one stored line has HasForeign
            // set.
            for (int row = 1; row <= normal_grid->RowCount(); ++row)
                foreign = foreign || Lines[row].HasForeign;
        }
        QApplication::restoreOverrideCursor();
    } else {
        cbCountType->hide();
        number_edit->clear();
        attach_edit->clear();
        date_edit->setText(Head.Date);
        base_edit->clear();
        for (QLabel *l : {input_edit, check_edit, casher_edit, account_edit})
            l->clear();
        // With automatic numbering, a new voucher fetches its number at once for kind 1000 and the
        // current type.
        if (GetSysOption(SetOption::AutomaticNumbers))
            SetNextNumber(1000);
        man_edit->setText(DataModule1->GetSupervisorName());
        acRPSign->setEnabled(false);
        acUnAuditing->setVisible(false);
        // Audit is shown only where cashier signing is shown, and for a new voucher both are
        // disabled.
        acAuditing->setVisible(acRPSign->isVisible());
        acAuditing->setEnabled(false);
        acAuditingError->setEnabled(false);
        input_edit->setText(DataModule1->GetOperatorName());
        LinesEditable = true;
        acInsertEntry->setEnabled(true);
        acDeleteEntry->setEnabled(true);
        cbCountType->setEnabled(true);
        SetVoucherEditable();
        // A voucher that is not saved cannot be posted.
        tbRecordoneVch->setEnabled(false);
        tbUnRecordoneVch->setEnabled(false);
    }
    normal_grid->SetRow(1);
    // Foreign columns need both a foreign line and the ForeignCurrency option. The grid is laid
    // out again because the extra columns change the widths.
    normal_grid->SetOutMoney(foreign && GetSysOption(SetOption::ForeignCurrency));
    LayOutGrid();
    SelectedRow = 1;
    // Row 1, column 3 and the date box are where a freshly loaded voucher resumes focus.
    SelectedCol = 3;
    CurrentEdit = date_edit;
    // This is cleared last, after every box and row has been set.
    Modified = false;
    m_loading = false;
    setUpdatesEnabled(true);
}

bool TfrmBill_AccountForm::ShowStoredVoucher()
{
    // On failure Document holds the new voucher it was reset to, and the caller leaves the foreign
    // flag false.
    if (!m_saver.Load(Document, Head.BillID, Head.State)) {
        Tell(QStringLiteral("提示信息"), QStringLiteral("这张凭证不存在,可能已经被其他用户删除！"));
        return false;
    }
    ShowStoredHead();
    ShowStoredLines();
    return true;
}

void TfrmBill_AccountForm::ShowStoredHead()
{
    if (Head.Unfinished)
        cbCountType->setEnabled(true);
    ApplyStateMarks();

    // An audited voucher, or one marked "T" in OldAbolish (the red-reversal mark shown by
    // ApplyStateMarks), is locked. Locking sets Mode to 'I', which also makes writable false
    // below.
    if (!Head.Auditor.isEmpty() || Head.OldAbolish == QLatin1String("T"))
        SetVoucherReadOnly();
    else
        SetVoucherEditable();

    ShowHeadBoxes();

    QString typeName, billDate, billNumber;
    int billId = 0, billType = 0;
    // When the server names a source bill, its type and number are shown in the title row, and the
    // id and type are kept for later use.
    if (GetVoucherSourceBill(Head.BillID, typeName, billDate, billId, billType, billNumber)) {
        lblJxcBillTypeV->setText(typeName);
        lblJxcBillNumberV->setText(billNumber);
        for (QLabel *l : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
            l->show();
        SourceBillID = billId;
        SourceBillType = billType;
    }

    int typeIndex = -1;
    for (int i = 0; i < VoucherTypes.size(); ++i)
        if (VoucherTypes[i].vtid == Head.CountType)
            typeIndex = i;
    // A stored type of 0, or one not in VoucherTypes, falls back to the first type with the combo
    // hidden. With automatic numbering the voucher is then renumbered.
    if (Head.CountType != 0 && typeIndex >= 0) {
        SelectVoucherType(typeIndex);
    } else {
        SelectVoucherType(0);
        cbCountType->hide();
        if (GetSysOption(SetOption::AutomaticNumbers))
            SetNextNumber(1000);
    }

    LinesEditable = true;
    // Lines from another module (ModeNo above 0) are locked. Exceptions are unaudited trading
    // vouchers (ModeNo 11) when SetState::TradingApart holds, and unaudited ModeNo 2 vouchers when
    // SetState::FixedAssetsApart holds.
    if (Head.ModeNo > 0) {
        LinesEditable = false;
        const bool open = Head.Auditor.isEmpty();
        if ((Head.ModeNo == 11 && SetState::TradingApart() && open) ||
            (Head.ModeNo == 2 && SetState::FixedAssetsApart() && open))
            LinesEditable = true;
    }
    // Insert and delete entry follow the grid, so a read-only window cannot add or remove lines
    // even when LinesEditable is true.
    const bool writable = LinesEditable && Mode != u'I';
    normal_grid->SetReadOnly(!writable);
    acInsertEntry->setEnabled(writable);
    acDeleteEntry->setEnabled(writable);
}

void TfrmBill_AccountForm::ShowHeadBoxes()
{
    // A number of 0 shows as an empty box, while 0 attachments shows as "0".
    number_edit->setText(Head.Number == 0 ? QString() : QString::number(Head.Number));
    attach_edit->setText(QString::number(Head.Attachments));
    date_edit->setText(Head.Date);
    base_edit->setText(Head.Remark);
}

void TfrmBill_AccountForm::ShowOperatorNames()
{
    // The id is passed in the employee slot and whatever that slot holds afterwards is shown. An
    // empty id shows nothing and skips the lookup.
    const auto name = [](const QString &id) {
        if (id.isEmpty())
            return QString();
        QString subject, unit, employee = id;
        GetFullNames(subject, unit, employee, u'N');
        return employee;
    };
    input_edit->setText(name(Head.Maker));
    check_edit->setText(name(Head.Auditor));
    casher_edit->setText(name(Head.Cashier));
    account_edit->setText(name(Head.Poster));
    // The flag text is set here, but ApplyStateMarks decides whether it is shown and may replace
    // it with 红 冲.
    if (!Head.ErrorMarker.isEmpty())
        lblFlag->setText(QStringLiteral("有错:") + name(Head.ErrorMarker));
}

void TfrmBill_AccountForm::ApplyStateMarks()
{
    ShowOperatorNames();
    // The names are shown first, so a red reversal's 红 冲 below overrides the error text, and the
    // frame follows the label's visibility.
    lblFlag->setVisible(!Head.ErrorMarker.isEmpty());
    if (Head.OldAbolish == QLatin1String("T")) {
        lblFlag->setText(QStringLiteral("红 冲"));
        lblFlag->show();
    }
    shpFlag->setVisible(lblFlag->isVisible());

    acUnAuditing->setVisible(!Head.Auditor.isEmpty() && acRPSign->isVisible());
    acAuditing->setVisible(Head.Auditor.isEmpty() && acRPSign->isVisible());
    // Audit needs an unaudited voucher with no error or red flag showing, and one that is not
    // Unfinished.
    acAuditing->setEnabled(!acUnAuditing->isVisible() && lblFlag->isHidden() && !Head.Unfinished);
    acAuditingError->setEnabled(Head.Auditor.isEmpty() && !Head.Unfinished);
    // Signing also needs a cash or bank line. ShowStoredLines recalculates this from the lines
    // themselves.
    acRPSign->setEnabled(acAuditing->isEnabled() && HasCashOrBankLine());
    // Only an audited voucher without an error mark can be posted: the server refuses the rest.
    tbRecordoneVch->setEnabled(Head.Poster.isEmpty() && !Head.Auditor.isEmpty() && Head.ErrorMarker.isEmpty() && !Head.Unfinished);
    tbUnRecordoneVch->setEnabled(!Head.Poster.isEmpty());
}

void TfrmBill_AccountForm::ApplyStateChange()
{
    ApplyStateMarks();
    // Other windows (such as a search list) learn through VoucherStateChanged that this voucher's
    // state changed.
    emit VoucherStateChanged(Head.BillID);
}

void TfrmBill_AccountForm::ShowLine(int Row)
{
    // The grid grows to hold the row, so rows can be shown in any order.
    if (normal_grid->RowCount() < Row)
        normal_grid->SetRowCount(Row);
    const TVoucherLine &line = Lines[Row];
    normal_grid->SetClient(Row, line.ClientName);
    normal_grid->SetClientCaption(Row, line.ClientCaption.isEmpty() ? QStringLiteral("客　户") : line.ClientCaption);
    normal_grid->SetQty(Row, line.Quantity);
    normal_grid->SetPrice(Row, line.Price);
    normal_grid->SetDep(Row, line.DeptName);
    normal_grid->SetPerson(Row, line.PersonName);
    normal_grid->SetAbstract(Row, line.Comment);
    if (!line.TicketText.isEmpty())
        normal_grid->SetTicket(Row, line.TicketText);
    normal_grid->SetDate(Row, line.JDate);
    normal_grid->SetItem(Row, line.ItemName);
    normal_grid->SetQtyUnit(Row, line.QtyUnit);
    // An AccountID longer than five characters is shown as its full subject path. Shorter ones use
    // the stored subject text.
    normal_grid->SetSubject(Row, line.AccountID.size() > 5 ? SubjectPathText(line.AccountID) : line.SubjectText);
    normal_grid->SetSubjectCode(Row, line.SubjectCode);
    // One side at a time: the grid refuses an amount beside the other side's.
    normal_grid->SetDebit(Row, Decimal());
    normal_grid->SetLend(Row, line.LendTotal);
    normal_grid->SetDebit(Row, line.DebitTotal);
    normal_grid->SetSubjectDetail(Row, line.SubjectDetail);
}

void TfrmBill_AccountForm::ShowStoredLines()
{
    // The audit enablement is read before signing is reset, so signing can be turned on again only
    // for an auditable voucher with a cash or bank line.
    const bool auditable = acAuditing->isEnabled();
    acRPSign->setEnabled(false);
    const bool lockRows = GetSysOption(SetOption::ModuleLinesReadOnly);
    const int count = Lines.Count();
    if (normal_grid->RowCount() < count)
        normal_grid->SetRowCount(count);
    std::vector<int> foreignRows;
    for (int n = 1; n <= count; ++n) {
        const TVoucherLine &line = Lines.At(n);
        if (auditable && IsCashOrBankSubject(line.AccountID))
            acRPSign->setEnabled(true);
        ShowLine(n);
        // With the ForeignCurrency option set, every line goes through ApplyLineCurrency, even at
        // a zero rate.
        if (!line.ForeignRate.isZero() || GetSysOption(SetOption::ForeignCurrency))
            foreignRows.push_back(n);
        // A row marked "T" is locked only when ModuleLinesReadOnly is set. Otherwise every row is
        // editable.
        normal_grid->SetRowEditable(n, line.ReadOnlyMark != QLatin1String("T") || !lockRows);
        if (Head.ModeNo > 0) {
            // For module vouchers whose lines may change, or for ModeNo 2, the whole grid follows
            // the window's mode. Otherwise each row is locked one at a time.
            if (LinesEditable || Head.ModeNo == 2)
                normal_grid->SetReadOnly(Mode == u'I');
            else
                normal_grid->SetRowEditable(n, false);
        }
    }
    // Currencies are applied only after every row is in the grid.
    for (int row : foreignRows)
        ApplyLineCurrency(Lines[row].AccountID, row, Lines[row].ForeignRate);
    // Totals are recalculated once, after all lines and currencies are in place.
    normal_grid->CalcTotals();
}

void TfrmBill_AccountForm::SetVoucherReadOnly()
{
    Mode = u'I';
    for (TExEdit *box : {date_edit, number_edit, attach_edit, base_edit})
        box->SetReadOnly(true);
    normal_grid->SetReadOnly(true);
    // New stays hidden while read-only. The editable path below shows it again only when
    // navigation is visible.
    acNew->setVisible(false);
    cbCountType->setEnabled(false);
    acInsertEntry->setEnabled(false);
    acDeleteEntry->setEnabled(false);
    acSave->setEnabled(false);
    acSaveDraft->setEnabled(false);
}

void TfrmBill_AccountForm::SetVoucherEditable()
{
    // Only the boxes, the grid and saving are unlocked here. Entry insert/delete and the type
    // combo are enabled separately by LoadVoucher or ShowStoredHead.
    Mode = u'E';
    for (TExEdit *box : {date_edit, number_edit, attach_edit, base_edit})
        box->SetReadOnly(false);
    normal_grid->SetReadOnly(false);
    acNew->setVisible(acFirst->isVisible());
    acSave->setEnabled(true);
    acSaveDraft->setEnabled(true);
}

void TfrmBill_AccountForm::LayOutGrid()
{
    const int foreign = normal_grid->OutMoney() ? 105 : 0;
    // The panel's width, less its 32 pixels of margins, both money columns and any foreign column,
    // is split between summary and subject. For example, a 1000-pixel panel with 150-pixel money
    // columns and no foreign column gives lround(627 / 2.0) = 314 each.
    const int width = int(std::lround((pnlBack->width() - 32 - 2 * normal_grid->MoneyWidth() - foreign - 41) / 2.0));
    // A split of 60 pixels or less keeps the previous column widths.
    if (width > 60) {
        normal_grid->SetAbstractWidth(width);
        normal_grid->SetSubjectWidth(width);
    }
    normal_grid->RebuildLayout();
}

void TfrmBill_AccountForm::resizeEvent(QResizeEvent *event)
{
    TfrmBaseForm::resizeEvent(event);
    // The summary and subject columns follow the panel's width on every resize.
    LayOutGrid();
    raise();
}

// ---- header boxes ------------------------------------------------------------------------

void TfrmBill_AccountForm::DateLeft()
{
    // A locked date box is left as shown, with no check and no renumbering.
    if (date_edit->isReadOnly())
        return;
    // An unreadable date is refused, never taken as today.
    const int days = DateTextToDays(date_edit->text(), false);
    if (days == 0) {
        Tell(QStringLiteral("提示"), QStringLiteral("日期录入错误！"));
        CurrentEdit = date_edit;
        return;
    }
    // A readable date is written back in its normalized form.
    date_edit->setText(DateText(DaysToDate(days)));
    // The number is refetched for a new date only when Head.State is 'B' and automatic numbering
    // is on.
    if (GetSysOption(SetOption::AutomaticNumbers) && Head.State == u'B')
        SetNextNumber(1000);
    // A date outside the current period is legal in a later one: the operator sees where it goes.
    const QString note = DatePeriodNote(date_edit->text());
    if (!note.isEmpty())
        TellStatus(note);
}

void TfrmBill_AccountForm::NumberLeft()
{
    const int number = StrToIntLead(number_edit->text());
    // Leading zeros are dropped, and a value that reads as 0 empties the box.
    number_edit->setText(number == 0 ? QString() : QString::number(number));
}

// Unlike the number box, an attachment count that reads as 0 stays visible as "0".
void TfrmBill_AccountForm::AttachLeft() { attach_edit->setText(QString::number(StrToIntLead(attach_edit->text()))); }

bool TfrmBill_AccountForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == date_edit || watched == number_edit || watched == attach_edit || watched == base_edit) {
        // Only the date and number boxes become CurrentEdit, the box that closeEvent refocuses
        // when closing is cancelled.
        if (event->type() == QEvent::FocusIn && (watched == date_edit || watched == number_edit))
            CurrentEdit = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusOut && !m_loading) {
            if (watched == date_edit)
                DateLeft();
            else if (watched == number_edit)
                NumberLeft();
            else if (watched == attach_edit)
                AttachLeft();
            // Every box's text is copied into Head when the box loses focus, once its own
            // formatting has run.
            TakeHeadBoxes();
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool forward = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
            // Up from any header box except the remark returns to the date box.
            if (key == Qt::Key_Up && watched != base_edit) {
                date_edit->setFocus();
                return true;
            }
            // Enter or Down from the date or number box jumps straight to the attachment box, so
            // the number box is reached only by mouse or Tab.
            if (forward && (watched == date_edit || watched == number_edit)) {
                attach_edit->setFocus();
                return true;
            }
            // Leaving the attachment or remark box forward moves into the grid at its current
            // cell.
            if (forward && (watched == attach_edit || watched == base_edit)) {
                normal_grid->setFocus();
                normal_grid->ShowCurrentCell();
                return true;
            }
        }
    } else if (watched == lblVoucherType && event->type() == QEvent::MouseButtonPress) {
        // Clicking the type label opens the combo only for an editable voucher whose combo is
        // enabled.
        if (cbCountType->isEnabled() && Mode != u'I') {
            cbCountType->show();
            cbCountType->setFocus();
        }
    } else if (watched == cbCountType && event->type() == QEvent::FocusOut && !cbCountType->view()->isVisible()) {
        cbCountType->hide();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
               normal_grid->isAncestorOf(static_cast<QWidget *>(watched))) {
        // Down on the last row appends a row only where lines may be added.
        if (normal_grid->Row() == normal_grid->RowCount() && (!LinesEditable || Mode == u'I'))
            return true;
    }
    // Every event not consumed above, including each focus and key event that was handled, still
    // reaches the base form.
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmBill_AccountForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Moving the focus on takes what the cell holds; 取消 brings the user back to it.
        m_closingFromGrid = normal_grid->isAncestorOf(focusWidget());
        focusNextChild();
        close();
        m_closingFromGrid = false;
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

// ---- closing -----------------------------------------------------------------------------

void TfrmBill_AccountForm::closeEvent(QCloseEvent *event)
{
    // The event starts out ignored, so every path that does not accept it explicitly keeps the
    // window open.
    event->ignore();
    // Pending edits are taken first, so text still in a cell or box counts as unsaved work.
    TakeEdits();
    // Only what was typed is asked about: an untouched voucher, new or stored, just closes.
    if (!HoldsUnsavedWork()) {
        event->accept();
        return;
    }
    CloseAnswer = ShowThreeButtonWindow();
    // Answer 3 closes without saving.
    if (CloseAnswer == 3) {
        event->accept();
        return;
    }
    if (CloseAnswer == 1) {
        // Answer 1 closes only when CheckVoucherEntries returns false and SaveVoucher succeeds.
        // Otherwise the window stays open in edit mode.
        if (!CheckVoucherEntries() && SaveVoucher()) {
            event->accept();
            return;
        }
        Mode = u'E';
    }
    // Any other answer keeps the window open. After an Escape from the grid, focus goes back to
    // the grid's cell; otherwise it goes to the last date or number box.
    if (CloseAnswer == 0 && m_closingFromGrid) {
        normal_grid->ShowCurrentCell();
    } else if (CurrentEdit) {
        CurrentEdit->setFocus();
    }
}
