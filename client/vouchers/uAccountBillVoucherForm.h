#pragma once
// The voucher window "会计凭证": it shows a voucher document (VoucherDocument.h) and takes
// what is typed into it; the document checks it and TVoucherSaver saves it. Every module
// that shows a voucher opens it through ShowVoucherForm.

#include "VoucherDocument.h"
#include "VoucherSaver.h"
#include "uAsstAcnt.h"
#include "uBaseForm.h"

#include <QHash>
#include <QList>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class TPrintPopupMenu;
class TStringExGrid;
class QToolBar;
class QToolButton;
class TExEdit;
class TVNAccountGrid;

// Opens the voucher window. KindCode 1000 for accounting vouchers; BillID 0 for a new one;
// State 'B' new (or, with an id, a stored voucher taken over as a new one), 'D' stored;
// Mode 'E' edit, 'V' view, 'F' edit from the fixed-asset decrease window, 'I' read-only.
// 3 when the operator lacks right 200, else 0. The window is an MDI child of the main window.
int ShowVoucherForm(int KindCode, int BillID, QChar State, QChar Mode, QChar SourceFlag = QLatin1Char('N'));
// The same after the caller checked right 200: the window opened, null when the voucher may
// not be seen. Openers that follow the window (the drafts list) connect to its signals.
class TfrmBill_AccountForm;
TfrmBill_AccountForm *OpenVoucherForm(int KindCode, int BillID, QChar State, QChar Mode);
// Where a voucher date lies against the set's periods: empty in the current period, else a
// sentence naming the period it falls in, or that it lies outside the year.
QString DatePeriodNote(const QString &date);

class TfrmBill_AccountForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBill_AccountForm(QWidget *parent = nullptr);
    ~TfrmBill_AccountForm() override;

    // Whether closing would ask what becomes of work not yet saved; the main window asks
    // every window that has it by name before 更换用户.
    Q_INVOKABLE bool HoldsUnsavedWork() const { return Mode != u'I' && Modified; }

    // ---- the voucher shown: its head and lines (row i of the grid is line i)
    TVoucherDocument Document;
    TVoucherHead &Head = Document.Head;
    TVoucherLines &Lines = Document.Lines;

    // ---- state of the view
    QChar Mode = QLatin1Char('E');
    bool Modified = false;
    bool LinesEditable = true;
    // The rows of a split waiting for the save (Document.CashFlow) are the split dialog's,
    // kept in this hidden grid (its Tag 2 once edited).
    class TStringExGrid *CashFlowGrid = nullptr;
    int SourceBillID = 0, SourceBillType = 0;
    int CloseAnswer = 0;
    TAsstAcnt AuxRecord;
    QWidget *CurrentEdit = nullptr;
    int SelectedRow = 1, SelectedCol = 3;
    QList<TVoucherType> VoucherTypes;

    // ---- controls
    QToolBar *TBToolbar;
    TExEdit *date_edit, *number_edit, *attach_edit, *base_edit;
    QLabel *input_edit, *check_edit, *casher_edit, *account_edit, *man_edit;
    TVNAccountGrid *normal_grid;
    // The picture button beside the grid: the current line's auxiliary items, custom items too.
    QToolButton *btnAuxItems;
    QComboBox *cbCountType;
    QLabel *lblVoucherType, *Label3, *imgTitle, *lblFlag;
    QFrame *shpFlag;
    QLabel *lblJxcBillType, *lblJxcBillTypeV, *lblJxcBillNumber, *lblJxcBillNumberV;
    QWidget *pnlBack;
    // Printing: the print menu, the hidden grid of the printed lines ("明细数据"), the
    // hidden caption of the title and the capital amount of the total.
    TPrintPopupMenu *PrintPopupMenu;
    TStringExGrid *MyPrintGrid;
    QLabel *Label4, *lblCapitalCaption, *lblCapital;

    // ---- actions
    QAction *acFirst, *acPrev, *acNext, *acLast, *acSearch, *acGetVoucher, *acNew, *acSave, *acDelete, *acExit;
    QAction *acInsertEntry, *acDeleteEntry, *acDLSwitch, *acAutoBalance, *acCurrentBalance, *acCashFlow;
    QAction *acDetailAccount, *acBTypeDetail, *acETypeDetail, *acRPSign, *acAuditing, *acUnAuditing;
    QAction *acAuditingError, *acRed, *acExport, *acImport, *acPrint, *acAssistantAccount, *acFind;
    QAction *tbRecordoneVch, *tbUnRecordoneVch, *acSaveDraft;

    // ---- printing
    void BuildPrint();
    void PrintPopupMenuBeforePrint(TPrintPopupMenu &sender, bool &CanPrint);
    void FillPrintGrid();
    void PlacePrintControls();

    // ---- loading and modes
    void FillVoucherTypes();
    void LoadVoucher(int AKindCode, int ABillID, QChar AState);
    void SetVoucherReadOnly();
    void SetVoucherEditable();
    // The opener's modes 'V' and 'F' hide what they hide.
    void ApplyOpenerMode(QChar AMode);
    void SelectVoucherType(int index);
    // Picture n of the title list, 0 for a title not in it.
    static int TitlePictureIndex(const QString &title);
    static const QStringList &TitlePictures();

    // ---- checks and saving
    // What the head boxes and the grid show goes into the document: the boxes as they are
    // edited and left, the grid's rows at each Enter, and both before a check or save (a
    // cell left by the mouse has not handed its text over yet).
    void TakeEdits();
    void TakeHeadBoxes();
    void TakeLines();
    // The document's checks; true (after the message) when the voucher may not be saved.
    bool CheckVoucherEntries();
    bool SaveVoucher();
    void acSaveExecute();
    // 存为草稿: the voucher as typed kept as a draft (replacing the draft it was opened on).
    bool SaveAsDraft();
    // The save question before leaving a changed voucher; false stops the action.
    bool AskSaveChanges();
    // A line in the main window's status line; nothing when the window stands alone.
    void TellStatus(const QString &text);
    // A new voucher takes the working date: when that lies outside the current period, the
    // status line says so, naming the period and where the working date is set.
    void TellWorkingDateOutsidePeriod();

    // ---- line editing
    // Line Row of the document into the grid's row (the grid grows to it).
    void ShowLine(int Row);
    // The head's number, attachments, date and remark into their boxes.
    void ShowHeadBoxes();
    void LineToAsstAcnt();
    void AsstAcntToLine(bool KeepCustom);
    bool ApplyLineCurrency(const QString &SubjectID, int Row, const Decimal &Rate);
    void CalcLinePrice(int Row);
    // The grid's unit price of a row with a quantity above 0: its amount / quantity; false
    // (and nothing shown) without a quantity.
    bool ShowLinePrice(int Row);
    bool HasCustomItems(const QString &SubjectID);
    bool TakeSubject(const QString &SelfID, const QString &CodeName);
    void EditLineAuxItems(int FocusItem);
    void acInsertEntryExecute();
    void acDeleteEntryExecute();
    void acCurrentBalanceExecute();
    // 流量: the cash-flow split of the voucher's cash lines.
    void acCashFlowExecute();
    void acDetailAccountExecute();

    // ---- moving (AccountBillVoucherMoving.cpp)
    void MoveTo(int Direction);
    void acNewExecute();
    void acGetVoucherExecute();
    void acSearchExecute();

    // ---- state operations (AccountBillVoucherState.cpp); the server decides each of them
    bool HasCashOrBankLine();
    // True (after its message) when the voucher leaves a required custom item empty.
    bool CheckRequiredCustomItems(int ABillID, const QString &VoucherText);
    void acAuditingExecute();
    void acUnAuditingExecute();
    void acAuditingErrorExecute();
    void acRPSignExecute();
    void tbRecordoneVchExecute();
    void tbUnRecordoneVchExecute();
    void acDeleteExecute();
    void acRedExecute();

signals:
    // A save through the server succeeded (the voucher's new id).
    void VoucherSaved(int SavedID);
    // The server audited, signed, marked, posted or reversed the voucher, or undid one of them.
    void VoucherStateChanged(int BillID);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildActions();
    void BuildHeader(class QVBoxLayout *layout);
    void BuildFooter(class QVBoxLayout *layout);
    void LayOutGrid();
    void ClearLinesAndGrid();
    // The stored voucher read into the document, shown; false when it is not there.
    bool ShowStoredVoucher();
    void ShowStoredHead();
    void ShowStoredLines();
    void ShowOperatorNames();
    // The labels and actions that follow from the voucher's marks.
    void ApplyStateMarks();
    // ApplyStateMarks after a change the server made, told to the windows that follow this one.
    void ApplyStateChange();
    // Sends the state change; the server's result (a voucher not saved: a message, -1).
    int ChangeState(const QString &ModeLetter);
    void SetNextNumber(int Kind);
    // "已保存 记字第0005号凭证" for the voucher just saved.
    void TellSaved(int SavedID);
    void DateLeft();
    void NumberLeft();
    void AttachLeft();
    void GridEnterKey();
    void GridButtonClick();
    void GridMouseDown();
    void AppendLineAfterCredit();
    void ShowLineSubject(int Row, const QString &SelfID, const QString &CodeName);
    const TSubjectAuxFlags *SubjectFlags(const QString &SubjectID);
    QString SubjectPathText(const QString &SelfID);
    void SetModified() { Modified = true; }
    // Tells how a save or a draft ended when it did not.
    void TellSaveFailure(const TVoucherSaveResult &result);

    TVoucherSaver m_saver;
    bool m_loading = false;
    // Esc left a grid cell to close the window: 取消 goes back to that cell.
    bool m_closingFromGrid = false;
    // What the window learned of subjects while it is open: flags and path texts.
    QHash<QString, TSubjectAuxFlags> m_subjects;
    QHash<QString, QString> m_paths;
    QHash<QString, bool> m_noCurrency;
};
