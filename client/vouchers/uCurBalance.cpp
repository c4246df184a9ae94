/*
 * Shows a subject's latest balance in a grid. Its rows are the opening balance, the period's
 * debits and credits, the cumulative debits and credits and the current balance; its columns are
 * direction, amount and quantity. LoadBalance fills the grid from one query of server-side
 * functions and the subject's own fields, then from quantity queries. ShowCurrentBalance runs the
 * dialog only when that first query returned a row. The working date is read once, when the window
 * is built.
 */
#include "uCurBalance.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCurBalance::TfrmCurBalance(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("最新余额一览表"));
    auto *layout = new QVBoxLayout(this);
    lblDate = new QLabel(QStringLiteral("日  期：") + DataModule1->GetWorkingDateText(), this);
    lblSubject = new QLabel(this);
    lblAux = new QLabel(QStringLiteral("辅助项："), this);
    lblUnit = new QLabel(QStringLiteral("计量单位："), this);
    lblCurrency = new QLabel(QStringLiteral("币 种："), this);
    for (QLabel *l : {lblDate, lblSubject, lblAux, lblUnit, lblCurrency})
        layout->addWidget(l);
    grdBalance = new TStringExGrid(this);
    grdBalance->SetColCount(4);
    // Row 0 holds the headings and rows 1..6 the six row labels set below; column 0 is the label
    // column.
    grdBalance->SetRowCount(7);
    const QStringList heads{QString(), QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("数量")};
    for (int c = 0; c < 4; ++c)
        grdBalance->SetCells(c, 0, heads[c]);
    const QStringList rows{QStringLiteral("期初余额"), QStringLiteral("本期借方发生"), QStringLiteral("本期贷方发生"),
                           QStringLiteral("借方累计"), QStringLiteral("贷方累计"), QStringLiteral("当前余额")};
    for (int r = 0; r < rows.size(); ++r)
        grdBalance->SetCells(0, r + 1, rows[r]);
    grdBalance->setMinimumSize(440, 200);
    layout->addWidget(grdBalance, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    FormCreate();
}

bool TfrmCurBalance::LoadBalance(const QString &SubjectID)
{
    // The quoted SubjectID is reused in every query. The period is padded with zeros to two
    // characters, so 3 becomes "03".
    const QString s = SqlLiteral(SubjectID);
    const QString p = PadLeftText(QString::number(GetCurrentPeriod()), QStringLiteral("0"), 2);
    QString sql = QStringLiteral("select ");
    // Each of the eight columns calls the same server function with the quoted subject, its own
    // two leading numbers, a 0 and the period. Each result is aliased with the name the grid code
    // reads back below.
    for (auto [a, b, name] : {std::tuple{0, 0, "DebetTTL"}, {0, 1, "LendTTL"}, {1, 2, "Debet"}, {1, 3, "lend"},
                              {2, 2, "DebetAll"}, {2, 3, "lendAll"}, {2, 0, "DebetY"}, {2, 1, "lendY"}})
        sql += QStringLiteral("dbo.AAAAAOJ(%1,%2,%3,0,%4) %5, ").arg(s).arg(a).arg(b).arg(p, QLatin1String(name));
    sql += QStringLiteral("Direction,CodeName, LongName, CheckQty, CheckDep, CheckClient,CheckBType, CheckEType,QtyUnit "
                          "from AAAAAGE where SelfID =") +
           s;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // A failed query and an empty result (no row for this SelfID) both give the same message and
    // false, so ShowCurrentBalance then shows no window.
    if (!OpenSqlIntoDataSet(sql, ds) || ds->IsEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据库操作失败或科目被删除！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        return false;
    }
    const auto text = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)).AsString(); };
    const auto amount = [ds](const char *name) {
        return FloatToStrKind(dkAmount, ds->FieldByName(QLatin1String(name)).AsFloat());
    };
    const auto flag = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)).AsInteger() != 0; };
    lblSubject->setText(QStringLiteral("科  目：%1(%2)").arg(text("LongName"), text("CodeName")));
    QString aux = QStringLiteral("辅助项：");
    // Each nonzero check field adds its bracketed word, in this fixed order. For example, CheckQty
    // and CheckClient give "[数量] [客户] ".
    for (auto [field, word] : {std::pair{"CheckQty", "[数量] "}, {"CheckDep", "[部门] "}, {"CheckClient", "[客户] "},
                               {"CheckBType", "[供应商] "}, {"CheckEType", "[职员] "}})
        if (flag(field))
            aux += QString::fromUtf8(word);
    lblAux->setText(aux);
    lblUnit->setText(QStringLiteral("计量单位：") + text("QtyUnit"));
    // Direction decides which side the opening and current amounts are read from: "d" picks the
    // Debet columns and anything else the lend columns. Rows 1 and 6 show the same side word.
    const bool debitSide = text("Direction") == QLatin1String("d");
    const QString side = debitSide ? QStringLiteral("借") : QStringLiteral("贷");
    grdBalance->SetCells(1, 1, side);
    grdBalance->SetCells(1, 6, side);
    grdBalance->SetCells(2, 1, amount(debitSide ? "DebetTTL" : "LendTTL"));
    grdBalance->SetCells(2, 6, amount(debitSide ? "DebetY" : "lendY"));
    grdBalance->SetCells(2, 2, amount("Debet"));
    grdBalance->SetCells(2, 3, amount("lend"));
    grdBalance->SetCells(2, 4, amount("DebetAll"));
    grdBalance->SetCells(2, 5, amount("lendAll"));
    ds->Close();

    // Quantities: the opening ones of the auxiliary rows, then those of posted lines.
    double opening = 0;
    // The opening quantity is the sum over the subject's rows in this table. If the query fails or
    // returns no row, cell (3,1) stays blank and 0 is used in the sum below.
    if (OpenSqlIntoDataSet(QStringLiteral("Select Sum(Quantity) As Quantity , Sum(Quantity) As QtyTTL From AAAAAGP "
                                          "Where AccountID=%1 Group By AccountID ")
                               .arg(s),
                           ds) &&
        !ds->IsEmpty()) {
        grdBalance->SetCells(3, 1, ds->FieldByName(QStringLiteral("Quantity")).AsString());
        opening = ds->FieldByName(QStringLiteral("QtyTTL")).AsFloat();
    }
    const QString posted = QStringLiteral("Select ISNULL(SUM(c.debitqty), 0) as debitqty , ISNULL(SUM(c.lendqty), 0) as "
                                          "lendqty From AAAAAHO c,AAAAAHR d Where c.BillID =d.BillID and "
                                          "len(d.accounte) >=5 and  c.AccountID=%1%2 Group By c.AccountID ");
    // One statement serves both totals: %2 is either empty, covering every period, or a period
    // filter. Only lines whose accounte text is at least five characters long are summed. A result
    // with no row counts as zero on both sides.
    const auto quantities = [&](const QString &period, double &debit, double &credit) {
        if (!OpenSqlIntoDataSet(posted.arg(s, period), ds))
            return false;
        debit = ds->IsEmpty() ? 0 : ds->FieldByName(QStringLiteral("debitqty")).AsFloat();
        credit = ds->IsEmpty() ? 0 : ds->FieldByName(QStringLiteral("lendqty")).AsFloat();
        return true;
    };
    double debit = 0, credit = 0;
    // The current quantity is the opening quantity plus all debits minus all credits; for example,
    // 10 + 4 − 3 gives 11. A failed query leaves the cell blank.
    if (quantities(QString(), debit, credit))
        grdBalance->SetCells(3, 6, PlainNumberText(debit + opening - credit));
    // The period's own debit and credit quantities go to rows 2 and 3; if this query fails, those
    // cells stay blank.
    if (quantities(QStringLiteral(" and d.Period =") + p, debit, credit)) {
        grdBalance->SetCells(3, 2, FloatToStrKind(dkQuantity, debit));
        grdBalance->SetCells(3, 3, FloatToStrKind(dkQuantity, credit));
    }
    ds->Close();
    return true;
}

bool ShowCurrentBalance(const QString &SubjectID)
{
    TfrmCurBalance window;
    if (!window.LoadBalance(SubjectID))
        return false;
    window.exec();
    return true;
}
