/*
 * Searches vouchers by a condition built from a two-tab panel floating over the result grid, and
 * opens or returns the voucher of a chosen row. BuildCondition turns the panel into a SQL
 * condition text, Search hands it to SearchVouchers into Result, and FillGrid lays Result into
 * MainGrid, one grid row per record, with voucher fields only on a voucher's first row. Pickers
 * keep each chosen item's id in m_picked beside the shown name. The grid's row-number column
 * doubles as the record number, which LocateRecord uses to move Result to a row. ShowVoucherSearch
 * chooses between a standing MDI window and a modal picker returning a BillID.
 */
#include "uSearchVoucher.h"

#include "AccountingPeriods.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "ShowMdiChild.h"
#include "SqlLiteral.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uAccSelBasicInfo.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Grid columns after 行号: caption and the field of a voucher's first row; further rows of
// the same voucher repeat only the line's own columns.
struct TResultColumn {
    // caption shows in the header and field names the Result field; lineOwn columns are filled on
    // every row, the others on a voucher's first row only.
    const char *caption, *field;
    bool lineOwn;
};
// This order is the grid's column order after 行号: grid column c+1 shows kColumns[c].
const TResultColumn kColumns[] = {
    {"日期", "DATE", false},         {"凭证摘要", "DACOMMENT", true}, {"凭证编号", "COMMENT", false},
    {"凭证说明", "SUMMARY", false},  {"审核", "CHECKE", false},       {"记账", "ACCOUNTE", false},
    {"凭证附件", "AdjunctCount", false}, {"科目编号", "CodeName", true}, {"科目名称", "AFULLNAME", true},
    {"单位名称", "BFULLNAME", true}, {"职员名称", "EFULLNAME", true}, {"借方", "DEBITTOTAL", true},
    {"贷方", "LENDTOTAL", true},
};
// After a search MainGrid keeps at least this many rows.
constexpr int kMinimumRows = 15;


// True when the box shows more than blanks; a picker's stored id counts only while this holds.
bool Filled(const TExEdit *box) { return !box->text().trimmed().isEmpty(); }

QComboBox *Choice(QWidget *parent, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// Read-only with its button shown, so its text is set only by Pick and the shown name and the id
// in m_picked come from the same choice.
TExEdit *PickerBox(QWidget *parent, const QString &hint)
{
    auto *box = new TExEdit(parent);
    box->SetReadOnly(true);
    box->Button().SetVisible(true);
    box->setToolTip(hint);
    return box;
}

// Index 0 means no amount condition; the other texts go into the SQL as they stand.
const QStringList kAmountChoices{QStringLiteral("任意数值"), QStringLiteral("<"), QStringLiteral(">"),
                                 QStringLiteral("="),        QStringLiteral(">="), QStringLiteral("<=")};

// The amount condition of a column: "<" and "<=" leave out the lines without an amount on it.
QString AmountCondition(const QString &column, const QString &op, const QString &box)
{
    if (op == kAmountChoices[0])
        return QString();
    // An empty box counts as 0; the value passes through StrToFloatKind and FloatToStrKind with
    // kind 3 before entering the SQL. E.g. column debittotal, op '<', box '5' gives ' and
    // [debittotal]<>0 And [debittotal]<' followed by 5 in that format.
    const QString value = FloatToStrKind(3, StrToFloatKind(3, box.trimmed().isEmpty() ? QStringLiteral("0") : box));
    const bool below = op == QLatin1String("<") || op == QLatin1String("<=");
    return below ? QStringLiteral(" and [%1]<>0 And [%1]%2%3").arg(column, op, value)
                 : QStringLiteral(" and [%1]%2%3").arg(column, op, value);
}

} // namespace

// Column 0 is 行号, then one column per kColumns entry; the two amount columns show as currency. The
// grid's keys pass through eventFilter.
TSearchVoucherForm::TSearchVoucherForm(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("凭证查找"));
    lblCaption->setText(QStringLiteral("凭证查找"));
    MainGrid->SetColCount(1 + int(std::size(kColumns)));
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("行号"));
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        MainGrid->GridCols()[c + 1]->SetCaption(QString::fromUtf8(kColumns[c].caption));
        const QLatin1String field(kColumns[c].field);
        if (field == QLatin1String("DEBITTOTAL") || field == QLatin1String("LENDTOTAL"))
            MainGrid->GridCols()[c + 1]->SetControlType(ctCurrency);
    }
    MainGrid->SetRowCount(12);
    MainGrid->LoadColSetup();
    MainGrid->installEventFilter(this);

    tbSearch = new QAction(QStringLiteral("查找凭证"), this);
    tbReset = new QAction(QStringLiteral("恢复设置"), this);
    tbRed = new QAction(QStringLiteral("红冲"), this);
    TBToolbar1->insertActions(tbOpen, {tbSearch, tbReset});
    TBToolbar1->insertAction(tbHelp, tbRed);
    for (QAction *a : {tbOpen, tbRefresh, tbCopy, tbDel})
        a->setVisible(true);
    tbCopy->setText(QStringLiteral("复制"));
    tbDel->setText(QStringLiteral("删除"));
    // Drops whatever was connected from these two actions to this window, so only the handlers
    // connected below answer them.
    tbCopy->disconnect(this);
    tbDel->disconnect(this);
    BuildPanel();

    connect(tbSearch, &QAction::triggered, this, &TSearchVoucherForm::ShowConditionPanel);
    // Reset rereads the type list first and clears the conditions only if that read succeeds.
    connect(tbReset, &QAction::triggered, this, [this] {
        if (LoadVoucherTypes())
            ResetConditions();
    });
    connect(tbRed, &QAction::triggered, this, &TSearchVoucherForm::tbRedClick);
    connect(tbCopy, &QAction::triggered, this, &TSearchVoucherForm::tbCopyClick);
    connect(tbDel, &QAction::triggered, this, &TSearchVoucherForm::tbDelClick);
    connect(tbOpen, &QAction::triggered, this, [this] { OpenRow(MainGrid->Row()); });
    // The base form's refresh reruns the search with the panel's current conditions.
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, &TSearchVoucherForm::Search);
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] { OpenRow(MainGrid->Row()); });
    // Moving to a row renames the red action: 调阅红冲 for a row whose record has OldAbolish 'T', 红冲
    // for any other row, rows past the result included.
    MainGrid->OnSelectCell = [this](int, int row, bool &) {
        tbRed->setText(LocateRecord(row) && Result.FieldByName(QStringLiteral("OldAbolish")).AsString() == QLatin1String("T")
                           ? QStringLiteral("调阅红冲")
                           : QStringLiteral("红冲"));
    };
    FormCreate();
}

// The panel is a child frame over the window, not a dialog: it is shown, moved and hidden by hand
// while the grid stays behind it.
void TSearchVoucherForm::BuildPanel()
{
    pnlCondition = new QFrame(this);
    pnlCondition->setFrameShape(QFrame::Panel);
    pnlCondition->setAutoFillBackground(true);
    pcCondition = new QTabWidget(pnlCondition);
    auto *page1 = new QWidget;
    auto *page2 = new QWidget;
    pcCondition->addTab(page1, QStringLiteral("凭证相关内容"));
    pcCondition->addTab(page2, QStringLiteral("凭证表格内容"));

    edtStartDate = new QDateEdit(page1);
    edtEndDate = new QDateEdit(page1);
    for (QDateEdit *d : {edtStartDate, edtEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cbVoucherType = new QComboBox(page1);
    edtNumberFrom = new TExEdit(page1);
    edtNumberTo = new TExEdit(page1);
    edtSummary = new TExEdit(page1);
    // Item index equals the period number, 01期 being index 1, so BuildCondition uses the index
    // directly; index 0 puts no limit.
    QStringList periods{QStringLiteral("不限期号")};
    for (int p = 1; p <= 12; ++p)
        periods << QStringLiteral("%1期").arg(p, 2, 10, QLatin1Char('0'));
    cbPeriod = Choice(page1, periods);
    cbRed = Choice(page1, {QStringLiteral("所有凭证"), QStringLiteral("非红字凭证"), QStringLiteral("红字凭证")});
    cbAudited = Choice(page1, {QStringLiteral("所有凭证"), QStringLiteral("已审核凭证"), QStringLiteral("未审核凭证")});
    cbPosted = Choice(page1, {QStringLiteral("所有凭证"), QStringLiteral("已记账凭证"), QStringLiteral("未记账凭证")});
    const QString unitHint = QStringLiteral("凭证相关单位  （注：默认为所有单位。）");
    const QString peopleHint = QStringLiteral("凭证相关人员  （注：默认为所有职员。）");
    edtUnit = PickerBox(page1, unitHint);
    edtEmployee = PickerBox(page1, peopleHint);
    edtDepartment = PickerBox(page1, QString());
    edtMaker = PickerBox(page1, peopleHint);
    edtAuditor = PickerBox(page1, peopleHint);
    edtPoster = PickerBox(page1, peopleHint);

    auto *numbers = new QHBoxLayout;
    numbers->addWidget(edtNumberFrom);
    numbers->addWidget(new QLabel(QStringLiteral("-"), page1));
    numbers->addWidget(edtNumberTo);
    auto *form1 = new QFormLayout(page1);
    form1->addRow(QStringLiteral("开始日期"), edtStartDate);
    form1->addRow(QStringLiteral("结束日期"), edtEndDate);
    form1->addRow(QStringLiteral("凭证类型"), cbVoucherType);
    form1->addRow(QStringLiteral("凭证编号"), numbers);
    form1->addRow(QStringLiteral("凭证说明"), edtSummary);
    form1->addRow(QStringLiteral("凭证期号"), cbPeriod);
    form1->addRow(QStringLiteral("红字反冲"), cbRed);
    form1->addRow(QStringLiteral("是否审核"), cbAudited);
    form1->addRow(QStringLiteral("是否记账"), cbPosted);
    form1->addRow(QStringLiteral("往来单位"), edtUnit);
    form1->addRow(QStringLiteral("公司职员"), edtEmployee);
    form1->addRow(QStringLiteral("公司部门"), edtDepartment);
    form1->addRow(QStringLiteral("制 单 人"), edtMaker);
    form1->addRow(QStringLiteral("审 核 人"), edtAuditor);
    form1->addRow(QStringLiteral("记 账 人"), edtPoster);

    edtLineSummary = new TExEdit(page2);
    edtSubject = PickerBox(page2, QString());
    cbDebit = Choice(page2, kAmountChoices);
    cbCredit = Choice(page2, kAmountChoices);
    edtDebit = new TExEdit(page2);
    edtCredit = new TExEdit(page2);
    auto *form2 = new QFormLayout(page2);
    form2->addRow(new QLabel(QStringLiteral("（注：以下的内容不选则为任意条件）"), page2));
    form2->addRow(QStringLiteral("明细摘要"), edtLineSummary);
    form2->addRow(QStringLiteral("会计科目"), edtSubject);
    auto *debit = new QHBoxLayout;
    debit->addWidget(cbDebit);
    debit->addWidget(edtDebit);
    form2->addRow(QStringLiteral("借方金额"), debit);
    auto *credit = new QHBoxLayout;
    credit->addWidget(cbCredit);
    credit->addWidget(edtCredit);
    form2->addRow(QStringLiteral("贷方金额"), credit);

    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), pnlCondition);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), pnlCondition);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(pnlCondition);
    layout->addWidget(pcCondition);
    layout->addLayout(buttons);
    pnlCondition->resize(420, 560);

    connect(btnOK, &QPushButton::clicked, this, [this] { Search(); });
    connect(btnCancel, &QPushButton::clicked, pnlCondition, &QWidget::hide);
    // Changing the type clears the starting number.
    connect(cbVoucherType, &QComboBox::currentIndexChanged, edtNumberFrom, &QLineEdit::clear);
    // The seven pickers: eventFilter and Pick treat only these boxes as pickers.
    m_pickers = {edtUnit, edtEmployee, edtDepartment, edtMaker, edtAuditor, edtPoster, edtSubject};
    for (TExEdit *box : m_pickers) {
        connect(box, &TExEdit::OnButtonClick, this, [this, box] { Pick(box); });
        box->installEventFilter(this);
    }
}

// On a picker, Delete or Backspace empties the box and drops its id; the subject picker opens with
// Down, the others with Return or Enter and by double-click. On the grid, Escape closes the window
// and Return opens the row while tbOpen is enabled. Handled keys are consumed; all other events go
// on to the base form.
bool TSearchVoucherForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (auto *box = qobject_cast<TExEdit *>(watched); box && m_pickers.contains(box)) {
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                box->clear();
                m_picked.remove(box);
                return true;
            }
            const bool opens = box == edtSubject ? key == Qt::Key_Down : key == Qt::Key_Return || key == Qt::Key_Enter;
            if (opens) {
                Pick(box);
                return true;
            }
        }
        if (watched == MainGrid && key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (watched == MainGrid && (key == Qt::Key_Return || key == Qt::Key_Enter) && tbOpen->isEnabled()) {
            OpenRow(MainGrid->Row());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto *box = qobject_cast<TExEdit *>(watched); box && box != edtSubject && m_pickers.contains(box))
            Pick(box);
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// The subject picker shows code plus name and stores the subject's SelfID; the others open the
// basic-info picker for units ('B'), departments ('D') or employees ('E') and keep the first item
// chosen. A cancelled or empty choice leaves box and id as they were.
void TSearchVoucherForm::Pick(TExEdit *box)
{
    if (box == edtSubject) {
        TAccBase subject;
        if (!SelectSubject(u'Q', QString(), u'0', subject, true))
            return;
        box->setText(subject.CodeName + subject.LongName);
        m_picked[box] = subject.SelfID;
        return;
    }
    const QChar kind = box == edtUnit ? u'B' : box == edtDepartment ? u'D' : u'E';
    // pickClass is passed only for unit, employee and department; maker, auditor and poster pass
    // 0.
    const bool classes = box == edtUnit || box == edtEmployee || box == edtDepartment;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', kind, u'0', QString(), QString(), QString(), classes ? pickClass : 0u, chosen)
        || chosen.isEmpty())
        return;
    box->setText(chosen[0].LongName);
    m_picked[box] = chosen[0].SelfID;
}

// Fills the list with 不限凭证类型 first and keeps the VTIDs in m_typeIds in the same order, so list
// index i stands for m_typeIds[i-1]. On a failed read the list is left as it was.
bool TSearchVoucherForm::LoadVoucherTypes()
{
    TQueryDataSet ds;
    if (!CheckResultCode(ReadVoucherTypes(ds)))
        return false;
    cbVoucherType->clear();
    m_typeIds.clear();
    cbVoucherType->addItem(QStringLiteral("不限凭证类型"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        cbVoucherType->addItem(ds.FieldByName(QStringLiteral("VTSHORTNAME")).AsString());
        m_typeIds << ds.FieldByName(QStringLiteral("VTID")).AsInteger();
    }
    return true;
}

// Empties the result too. The end date is the later of the period's last day and the working date,
// so a working date past the period still falls inside the default range.
void TSearchVoucherForm::ResetConditions()
{
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(12);
    QString start, end;
    GetCurrentPeriodDates(start, end);
    const QDate last = QDate::fromString(end, Qt::ISODate);
    edtStartDate->setDate(QDate::fromString(start, Qt::ISODate));
    edtEndDate->setDate(std::max(last, DataModule1->GetWorkingDate()));
    for (TExEdit *box : {edtNumberFrom, edtNumberTo, edtSummary, edtLineSummary, edtDebit, edtCredit, edtUnit, edtEmployee,
                         edtDepartment, edtMaker, edtAuditor, edtPoster, edtSubject})
        box->clear();
    m_picked.clear();
    for (QComboBox *list : {cbVoucherType, cbPeriod, cbRed, cbAudited, cbPosted, cbDebit, cbCredit})
        list->setCurrentIndex(0);
}

// Returns false after a message when the number or the summary is too long, leaving c untouched;
// otherwise c always starts with the date range and each further choice adds an ' and ...' clause.
bool TSearchVoucherForm::BuildCondition(QString &c)
{
    const auto refuse = [](const QString &text) {
        ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
        return false;
    };
    if (edtNumberFrom->text().size() > 10)
        return refuse(QStringLiteral("你的凭证编号长度超过了系统表的定义，\n请不要超过十位！"));
    if (edtSummary->text().size() > 100)
        return refuse(QStringLiteral("你的凭证备注长度超过了系统表的定义，\n请限定在100字符以内！"));
    c = QStringLiteral("[Date]>=") + SqlLiteral(edtStartDate->date().toString(Qt::ISODate)) + QStringLiteral(" and [Date]<=")
        + SqlLiteral(edtEndDate->date().toString(Qt::ISODate));
    if (const int type = cbVoucherType->currentIndex(); type >= 1 && type <= 5 && type <= m_typeIds.size())
        c += QStringLiteral(" and [counttype]=%1").arg(m_typeIds[type - 1]);
    // Both numbers give a range, a start number alone gives that one number, an end number alone
    // adds nothing: 5 and 9 keep VoucherNo 5 to 9.
    const QString from = edtNumberFrom->text().trimmed(), to = edtNumberTo->text().trimmed();
    if (!from.isEmpty() && !to.isEmpty())
        c += QStringLiteral(" and ([VoucherNo] >= %1 And [VoucherNo] <= %2) ").arg(StrToIntLead(from)).arg(StrToIntLead(to));
    else if (!from.isEmpty())
        c += QStringLiteral(" and ([VoucherNo] = %1) ").arg(StrToIntLead(from));
    if (Filled(edtSummary))
        c += QStringLiteral(" and [summary] like ") + SqlLiteral(QLatin1Char('%') + edtSummary->text() + QLatin1Char('%'))
             + QString(edtSummary->text().size(), QLatin1Char(' '));
    // Index p limits to period p.
    if (const int period = cbPeriod->currentIndex(); period >= 1)
        c += QStringLiteral(" and [period]=%1").arg(period);
    // Index 1 keeps vouchers with OldAbolish 'F', index 2 those with 'T'.
    if (cbRed->currentIndex() > 0)
        c += QStringLiteral(" and [OldAbolish]=") + SqlLiteral(cbRed->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("T"));
    // Index 1 uses <> and index 2 uses = against the same literal, so the two choices split the
    // vouchers between them; accounte below works the same way.
    if (cbAudited->currentIndex() > 0)
        c += (cbAudited->currentIndex() == 1 ? QStringLiteral(" and [checke]<>") : QStringLiteral(" and [checke]=")) + SqlLiteral(QString());
    if (cbPosted->currentIndex() > 0)
        c += (cbPosted->currentIndex() == 1 ? QStringLiteral(" and [accounte]<>") : QStringLiteral(" and [accounte]=")) + SqlLiteral(QString());
    // A picker's id counts only while its box shows text, so a cleared box adds no clause.
    const auto picked = [this](TExEdit *box) { return Filled(box) ? m_picked.value(box) : QString(); };
    // Prefix match: the column's leading characters, as many as the id has, must equal the id, so
    // a picked id '0001' also keeps '000105'.
    const auto under = [&c](const char *column, const QString &id) {
        if (!id.isEmpty())
            c += QStringLiteral(" and Left([%1], Len(%2))=%2").arg(QLatin1String(column), SqlLiteral(id));
    };
    under("ClientID", picked(edtUnit));
    under("PersonID", picked(edtEmployee));
    under("projectid", picked(edtDepartment));
    // Maker, auditor and poster must equal the picked id exactly.
    if (const QString id = picked(edtMaker); !id.isEmpty())
        c += QStringLiteral(" and [AuditingMan]=") + SqlLiteral(id);
    if (const QString id = picked(edtAuditor); !id.isEmpty())
        c += QStringLiteral(" and [checke]=") + SqlLiteral(id);
    if (const QString id = picked(edtPoster); !id.isEmpty())
        c += QStringLiteral(" and [accounte]=") + SqlLiteral(id);
    if (Filled(edtLineSummary))
        c += QStringLiteral(" and [dacomment] like ") + SqlLiteral(QLatin1Char('%') + edtLineSummary->text() + QLatin1Char('%'));
    under("AccountID", picked(edtSubject));
    // Amount clauses come last; 任意数值 adds nothing.
    c += AmountCondition(QStringLiteral("debittotal"), cbDebit->currentText(), edtDebit->text());
    c += AmountCondition(QStringLiteral("lendtotal"), cbCredit->currentText(), edtCredit->text());
    return true;
}

// The cursor is restored on every path before any message shows. A thrown error or a failed call
// empties the grid, a failed call also closes Result, and the panel stays up for another try; only
// success fills the grid and hides the panel.
bool TSearchVoucherForm::Search()
{
    QString condition;
    if (!BuildCondition(condition))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    try {
        done = CheckResultCode(SearchVouchers(Result, condition));
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ShowMessageForm(QStringLiteral("提示信息"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        MainGrid->ClearGrid();
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!done) {
        Result.Close();
        MainGrid->ClearGrid();
        return false;
    }
    FillGrid();
    pnlCondition->hide();
    return true;
}

void TSearchVoucherForm::FillGrid()
{
    MainGrid->ClearGrid();
    // At least kMinimumRows, else one row per record plus the header.
    MainGrid->SetRowCount(std::max(kMinimumRows, Result.RecordCount() + 1));
    int row = 1;
    qint64 previous = -1;
    // Row numbers run 1, 2, ... in Result's order, so column 0 holds each row's record number for
    // LocateRecord.
    for (Result.First(); !Result.Eof(); Result.Next(), ++row) {
        const qint64 id = Result.FieldByName(QStringLiteral("BillID")).AsInteger();
        // Only consecutive records with the same BillID count as one voucher: the first fills
        // every column, the rest only lineOwn ones, so a three-line voucher shows its date and
        // number on its first row alone.
        const bool first = id != previous;
        previous = id;
        QStringList texts{QString::number(row)};
        for (const TResultColumn &column : kColumns) {
            const TField &field = Result.FieldByName(QString::fromLatin1(column.field));
            QString text;
            if (first || column.lineOwn) {
                const QString name = QString::fromLatin1(column.field);
                // Audit and posting columns show √ when the field holds a name; amounts are
                // formatted with FloatToStrKind kind 3.
                if (name == QLatin1String("CHECKE") || name == QLatin1String("ACCOUNTE"))
                    text = field.AsString().trimmed().isEmpty() ? QString() : QStringLiteral("√");
                else if (name == QLatin1String("DEBITTOTAL") || name == QLatin1String("LENDTOTAL"))
                    text = FloatToStrKind(3, field.AsFloat());
                else
                    text = field.AsString();
            }
            texts << text;
        }
        MainGrid->SetRowCells(row, texts);
        // A red-reversal pair's rows in red text, the others in the grid's.
        TCustomExGrid::TRowLook look;
        if (Result.FieldByName(QStringLiteral("OldAbolish")).AsString() == QLatin1String("T"))
            look.TextColor = Qt::red;
        MainGrid->SetRowLook(row, look);
    }
}

// Centres the panel over the window, 5 pixels above centre, and puts it on top; focus goes to OK
// only when the window is already visible.
void TSearchVoucherForm::ShowConditionPanel()
{
    pnlCondition->move((width() - pnlCondition->width()) / 2, (height() - pnlCondition->height()) / 2 - 5);
    pnlCondition->raise();
    pnlCondition->show();
    if (isVisible())
        btnOK->setFocus();
}

// Keeps an open panel centred as the window resizes.
void TSearchVoucherForm::resizeEvent(QResizeEvent *event)
{
    TfrmBaseQueryForm::resizeEvent(event);
    if (pnlCondition->isVisible())
        pnlCondition->move((width() - pnlCondition->width()) / 2, (height() - pnlCondition->height()) / 2 - 5);
}

// Moves Result to the record whose number is in the row's column 0; false for the header, blank
// rows or numbers outside 1 to RecordCount, leaving Result where it was.
bool TSearchVoucherForm::LocateRecord(int row)
{
    const int number = StrToIntLead(MainGrid->Cells(0, row).trimmed());
    if (row < 1 || number < 1 || number > Result.RecordCount())
        return false;
    Result.SetRecNo(number);
    return true;
}

// In mode 'L' the row's BillID becomes ChosenID and the window closes, ending exec in
// ShowVoucherSearch; other modes open the voucher for viewing and keep the window.
void TSearchVoucherForm::OpenRow(int row)
{
    if (!LocateRecord(row))
        return;
    const int id = Result.FieldByName(QStringLiteral("BillID")).AsInteger();
    if (Mode == u'L') {
        ChosenID = id;
        close();
        return;
    }
    ShowVoucherForm(1000, id, u'D', u'E');
}

int ShowVoucherSearch(int FunctionID, QChar Mode, QWidget *parent)
{
    // Refuses with a message and returns 0 while the ledger is not opened.
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return 0;
    }
    // 'S' opens the main search window as a standing MDI child that deletes itself on close and
    // returns 0 at once; any other mode runs a modal window and returns the BillID chosen in mode
    // 'L', or 0 when none was chosen.
    TSearchVoucherForm *window = Mode == u'S' ? new TMainSearchVoucherForm(parent) : new TSearchVoucherForm(parent);
    window->FunctionID = FunctionID;
    window->Mode = Mode;
    window->tbOpen->setText(Mode == u'L' ? QStringLiteral("打开凭证") : QStringLiteral("调阅凭证"));
    window->ChosenID = 0;
    window->pcCondition->setCurrentIndex(0);
    // The conditions are reset only after the type list loads.
    if (window->LoadVoucherTypes())
        window->ResetConditions();
    if (Mode == u'S') {
        window->setAttribute(Qt::WA_DeleteOnClose);
        ShowMdiChild(window, parent);
        window->ShowConditionPanel();
        return 0;
    }
    window->ShowConditionPanel();
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
    // ChosenID is read before the window is deleted.
    const int chosen = window->ChosenID;
    delete window;
    return chosen;
}
