/*
 * Two opening-data dialogs. TFrmBeginData3 shows read-only class totals for the opening figures,
 * the start of the year and the year's activity. TFrmBeginData4 compares business and ledger
 * opening figures for the fixed-asset and accumulated-depreciation subjects, whose ids and seven
 * auxiliary flags it reads once when it is built. LoadOpeningCheckRows fills its boxes and grid
 * from an InitialBalanceRequest 'B' result. A take button sends a 'G' request for its subject, but
 * only when that subject has no auxiliary flag, and then reloads. ShowOpeningCheck opens the
 * dialog only when the first load succeeds.
 */
#include "uBeginData34.h"

#include "BasicInfoCard.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "SetState.h"
#include "SqlLiteral.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "uMessageForm.h"

#include <QHash>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

// With the set's amount places, trailing zeros kept: "5000.00".
QString Money(const Decimal &v)
{
    // Rounding comes first, then rescaling fixes the places, so 5000 with two amount places prints
    // "5000.00" rather than "5000".
    return RoundKind(dkAmount, v).rescaled(KindDecimals(dkAmount)).toString();
}

// The seven labels of a group of class totals.
QList<std::pair<QString, Decimal>> ClassLines(const Decimal sums[5])
{
    // sums: assets, equity, liabilities, cost, common.
    return {{QStringLiteral("资产类合计："), sums[0]},
            {QStringLiteral("负债类合计："), -sums[2]},
            {QStringLiteral("权益类合计："), -sums[1]},
            {QStringLiteral("成本类合计："), sums[3]},
            {QStringLiteral("共同类合计："), sums[4]},
            {QStringLiteral("负债+权益："), -(sums[2] + sums[1])},
            {QStringLiteral("差额合计："), sums[0] + sums[1] + sums[2] + sums[3] + sums[4]}};
}

} // namespace

// This is the same sum ClassLines shows as 差额合计: liabilities and equity enter with their stored
// sign, which ClassLines negates only for display.
Decimal TOpeningTotals::OpeningDifference() const
{
    return Opening[0] + Opening[1] + Opening[2] + Opening[3] + Opening[4];
}

TFrmBeginData3::TFrmBeginData3(const TOpeningTotals &totals, QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("显示信息"));
    auto *layout = new QVBoxLayout(this);
    // Each group's title is also its key in m_values. The third group shows debits minus credits,
    // so 800 debit and 500 credit give 300.
    const QList<std::pair<QString, QList<std::pair<QString, Decimal>>>> groups{
        {QStringLiteral("期初数据"), ClassLines(totals.Opening)},
        {QStringLiteral("年初数据"), ClassLines(totals.YearStart)},
        {QStringLiteral("本年累计发生数据"),
         {{QStringLiteral("本年借方累计发生："), totals.DebitSum},
          {QStringLiteral("本年贷方累计发生："), totals.CreditSum},
          {QStringLiteral("差额合计："), totals.DebitSum - totals.CreditSum}}}};
    for (const auto &[title, lines] : groups) {
        auto *group = new QGroupBox(title, this);
        auto *grid = new QGridLayout(group);
        int r = 0;
        for (const auto &[label, value] : lines) {
            grid->addWidget(new QLabel(label, group), r, 0);
            auto *amount = new QLabel(Money(value), group);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(amount, r++, 1);
            // Value labels collect per group in line order, so Values(title)[k] is the k-th
            // amount; an unknown title gives an empty list.
            m_values[title] << amount;
        }
        layout->addWidget(group);
    }
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

QList<QLabel *> TFrmBeginData3::Values(const QString &group) const
{
    return m_values.value(group);
}

void ShowOpeningTotals(const TOpeningTotals &totals, QWidget *parent)
{
    TFrmBeginData3 form(totals, parent);
    form.exec();
}

QString OpeningCheckFlags(const QString &subjectId)
{
    TQueryDataSet ds;
    const QString sql = QStringLiteral(
        "select convert(varchar(1), CheckDep) + convert(varchar(1), CheckBtype) + convert(varchar(1), CheckEtype) + "
        "convert(varchar(1), CheckClient) + convert(varchar(1), CheckMtype) + convert(varchar(1), CheckJType) + "
        "convert(varchar(1), CheckQty) as hesuan from AAAAAGE where SelfID = %1").arg(SqlLiteral(subjectId));
    // A failed query or a missing row reads as "0000000", i.e. as a subject without auxiliary
    // accounting, which TakeFigure then lets through.
    if (!OpenCardSelect(ds, sql) || ds.IsEmpty())
        return QStringLiteral("0000000");
    return ds.FieldByName(QStringLiteral("hesuan")).AsString();
}

bool TakeBusinessOpening(const QString &SubjectID)
{
    TQueryDataSet ds;
    // Only the request's success counts; the returned rows are discarded.
    return InitialBalanceRequest(QLatin1Char('G'), SubjectID, QString(), ds);
}

TFrmBeginData4::TFrmBeginData4(QChar mode, QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("期初开账检查"));
    m_fixId = GetDefaultSubjectID(QStringLiteral("ACCOUNT_FIX_VALUE_ID"));
    m_depId = GetDefaultSubjectID(QStringLiteral("FixDep"));
    m_fixFlags = OpeningCheckFlags(m_fixId);
    m_depFlags = OpeningCheckFlags(m_depId);
    // Once the books are opened the mode becomes 'R', and the take buttons are enabled only for
    // 'W'.
    if (SetState::BooksOpened())
        mode = QLatin1Char('R');
    QueryDataSet = new TQueryDataSet(this);
    PageControl1 = new QTabWidget(this);
    auto *takePage = new QWidget(PageControl1);
    auto *grid = new QGridLayout(takePage);
    const auto readOnly = [&] {
        auto *box = new QLineEdit(takePage);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    edtFixBusiness = readOnly();
    edtFixLedger = readOnly();
    edtDepBusiness = readOnly();
    edtDepLedger = readOnly();
    btnFixTake = new QPushButton(QStringLiteral("取数"), takePage);
    btnDepTake = new QPushButton(QStringLiteral("取数"), takePage);
    grid->addWidget(new QLabel(QStringLiteral("期初业务数据"), takePage), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("期初账务数据"), takePage), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("固定资产--"), takePage), 1, 0);
    grid->addWidget(edtFixBusiness, 1, 1);
    grid->addWidget(edtFixLedger, 1, 2);
    grid->addWidget(btnFixTake, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("累计折旧--"), takePage), 2, 0);
    grid->addWidget(edtDepBusiness, 2, 1);
    grid->addWidget(edtDepLedger, 2, 2);
    grid->addWidget(btnDepTake, 2, 3);
    PageControl1->addTab(takePage, QStringLiteral("取得数据"));
    CheckGrid = new TStringExGrid(PageControl1);
    CheckGrid->SetColCount(4);
    const QStringList heads{QStringLiteral("行号"), QStringLiteral("科目全名"), QStringLiteral("期初业务数据"),
                            QStringLiteral("期初账务数据")};
    for (int c = 0; c < 4; ++c)
        CheckGrid->GridCols()[c]->SetCaption(heads[c]);
    PageControl1->addTab(CheckGrid, QStringLiteral("检查数据"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    resize(560, 300);
    const int width = 415;
    const int widths[] = {32, 128, 96, 96};
    for (int c = 0; c < 4; ++c)
        CheckGrid->SetColWidths(c, widths[c] * 520 / width);
    btnFixTake->setEnabled(mode == QLatin1Char('W'));
    btnDepTake->setEnabled(mode == QLatin1Char('W'));
    connect(btnFixTake, &QPushButton::clicked, this, [this] {
        TakeFigure(m_fixId, m_fixFlags,
                   QStringLiteral("固定资产所对应的科目进行了辅助核算，不能直接提取业务数据！请在“期初账务数据”模块中进行数据录入。"));
    });
    connect(btnDepTake, &QPushButton::clicked, this, [this] {
        TakeFigure(m_depId, m_depFlags,
                   QStringLiteral("累计折旧所对应的科目进行了辅助核算，不能直接提取业务数据！请在“期初账务数据”模块中进行数据录入。"));
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

bool TFrmBeginData4::LoadOpeningCheckRows()
{
    CheckGrid->ClearGrid();
    // The request starts at the tree root and returns rows for many subjects; the loop keeps just
    // the two subjects this dialog checks.
    if (!InitialBalanceRequest(QLatin1Char('B'), knownid::kTreeRoot, QString(), *QueryDataSet))
        return false;
    int n = 0;
    for (QueryDataSet->First(); !QueryDataSet->Eof(); QueryDataSet->Next()) {
        const TClientDataSet &ds = *QueryDataSet;
        const QString id = ds.FieldByName(QStringLiteral("SelfID")).AsString();
        if (id != m_fixId && id != m_depId)
            continue;
        const auto value = [&](const char *name) { return ds.FieldByName(QLatin1String(name)).AsCurrency(); };
        // Both figures are debit minus credit: the business pair of columns and the ledger pair.
        const Decimal business = value("SWDEBITTTL") - value("SWLENDTTL");
        const Decimal ledger = value("DEBITTTL00") - value("LENDTTL00");
        const bool debit = ds.FieldByName(QStringLiteral("DIRECTION")).AsString().trimmed() == QLatin1String("d");
        ++n;
        CheckGrid->SetRowCells(n, {QString::number(n), ds.FieldByName(QStringLiteral("LongName")).AsString(),
                                   Money(debit ? business : -business), Money(debit ? ledger : -ledger)});
        // The boxes ignore direction: fixed assets show debit minus credit, and depreciation
        // always shows the negated net.
        if (id == m_fixId) {
            edtFixBusiness->setText(Money(business));
            edtFixLedger->setText(Money(ledger));
        } else {
            edtDepBusiness->setText(Money(-business));
            edtDepLedger->setText(Money(-ledger));
        }
    }
    // At least 12 rows, otherwise the filled rows plus two.
    CheckGrid->SetRowCount(std::max(12, n + 2));
    return true;
}

void TFrmBeginData4::TakeFigure(const QString &subjectId, const QString &flags, const QString &refusal)
{
    // Any auxiliary flag set refuses the take, and the message directs entry to the ledger opening
    // module.
    if (flags != QLatin1String("0000000")) {
        ShowMessageForm(kHint, refusal, QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    // A successful take reloads the boxes and grid; a failed reload is not reported here.
    if (TakeBusinessOpening(subjectId))
        LoadOpeningCheckRows();
}

void ShowOpeningCheck(QChar Mode, QWidget *parent)
{
    TFrmBeginData4 form(Mode, parent);
    // When the first load fails the dialog is never shown.
    if (form.LoadOpeningCheckRows())
        form.exec();
}
