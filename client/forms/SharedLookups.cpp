/*
 * Shared account-subject lookups. AccountSubjectIDs holds, at the same index as
 * AccountSubjectNames, the id the server gives for each name. LoadDefaultSubjectIDs fills it, and
 * AccountSubjectID and the subject tests read it, so they find nothing before it runs.
 * FillDefaultSubjectGroups asks the server again for each name and stores comma-joined groups. The
 * query helpers go through DataModule1's app server and share its QueryDataSet2 and SubDataSet.
 * Two small stacks keep grid positions and parent ids across calls.
 */
#include "SharedLookups.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "ProgramIdentity.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uDataModule1.h"

#include <QPair>
#include <stdexcept>

// Entry i is the id of AccountSubjectNames()[i]; it is empty until loaded, or when the server
// gives no row.
QStringList AccountSubjectIDs;
// Sixteen id lists, filled by FillDefaultSubjectGroups; entry 0 is always cleared there.
QString DefaultSubjectGroups[16];

namespace {

QString Quoted(const QString &text)
{
    // Doubles each single quote for an SQL literal: a'b becomes a''b.
    return QString(text).replace(u'\'', QLatin1String("''"));
}

// The rows of a query in QueryDataSet2; False on a negative answer.
bool OpenIntoQueryDataSet2(const QString &sql)
{
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    // Closed first, so a failed query leaves it closed rather than showing an older result.
    rows.Close();
    int result = -1;
    DataModule1->GetAppServer().OpenQuery(sql, result);
    if (result < 0)
        return false;
    rows.Open();
    return true;
}

bool IsJxcAndCw()
{
    return SetState::TradingApart();
}

QList<QPair<int, int>> &GridPositions()
{
    // Pairs of (top row, current row) pushed by GridPositionStack, at most ten.
    static QList<QPair<int, int>> stack;
    return stack;
}

QStringList &ParentIds()
{
    // Ids pushed by ParentIdStack, at most five, each cut to 25 characters.
    static QStringList stack;
    return stack;
}

QString StackWord(const QString &word)
{
    // Case does not matter: "push" becomes "PUSH"; any other word throws std::range_error.
    const QString w = word.toUpper();
    if (w != QLatin1String("INIT") && w != QLatin1String("PUSH") && w != QLatin1String("POP"))
        throw std::range_error("参数错误。");
    return w;
}

} // namespace

const QStringList &AccountSubjectNames()
{
    // Twenty-five names; their order fixes the index of each id in AccountSubjectIDs, so
    // reordering changes which id a name gets until LoadDefaultSubjectIDs runs again.
    static const QStringList names{
        QStringLiteral("ACCOUNT_STOCK_GOODS_ID"),    QStringLiteral("ACCOUNT_CASH_MONEY_ID"),
        QStringLiteral("ACCOUNT_CASH_BANK_ID"),      QStringLiteral("ACCOUNT_SHOULD_RECEIVE_ID"),
        QStringLiteral("ACCOUNT_PAYOUT_ARREAR_ID"),  QStringLiteral("ACCOUNT_SHOULD_SALE_TAX_ID"),
        QStringLiteral("ACCOUNT_SHOULD_BUY_TAX_ID"), QStringLiteral("ACCOUNT_ROOT_COST_ID"),
        QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID"),  QStringLiteral("ACCOUNT_SEND_GOODS_ID"),
        QStringLiteral("ACCOUNT_COMMISSION_GOODS_ID"), QStringLiteral("ACCOUNT_RECOMMISSION_GOODS_ID"),
        QStringLiteral("ACCOUNT_FIX_VALUE_ID"),      QStringLiteral("ACCOUNT_SELL_INCOME_ID"),
        QStringLiteral("ACCOUNT_SELL_COST_ID"),      QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"),
        QStringLiteral("ACCOUNT_BUSINESS_FEE_ID"),   QStringLiteral("ACCOUNT_OVERHEAD_FEE_ID"),
        QStringLiteral("ACCOUNT_FINANCIAL_FEE_ID"),  QStringLiteral("ACCOUNT_OTHER_INCOME_ID"),
        QStringLiteral("ACCOUNT_ROOT_INCOME_ID"),    QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID"),
        QStringLiteral("ACCOUNT_ROOT_CAPITAL_ID"),   QStringLiteral("ACCOUNT_ROOT_DEBT_ID"),
        QStringLiteral("ACCOUNT_ROOT_POWER_ID"),
    };
    return names;
}

QString AccountSubjectID(const QString &name)
{
    const qsizetype at = AccountSubjectNames().indexOf(name);
    // A name not in the list, or ids not loaded yet, gives empty.
    return at >= 0 && at < AccountSubjectIDs.size() ? AccountSubjectIDs[at] : QString();
}

QString GetProjectAccountID(const QString &projectId, TQueryDataSet &dataSet)
{
    ReadProjectSubject(dataSet, projectId);
    // Only the first row's AccountID is read; no row gives empty.
    return dataSet.IsEmpty() ? QString() : dataSet.FieldByName(QStringLiteral("AccountID")).AsString();
}

QString GetDefaultSubjectID(const QString &name)
{
    TQueryDataSet ds;
    ReadDefaultSubject(ds, name);
    return ds.IsEmpty() ? QString() : ds.FieldByName(QStringLiteral("AccountID")).AsString();
}

void FillDefaultSubjectGroups()
{
    // Each id is asked from the server rather than taken from AccountSubjectIDs, so this works
    // before LoadDefaultSubjectIDs has run.
    const auto id = [](const char *name) { return GetDefaultSubjectID(QLatin1String(name)); };
    const QString cash = id("ACCOUNT_CASH_MONEY_ID"), bank = id("ACCOUNT_CASH_BANK_ID");
    const QString business = id("ACCOUNT_BUSINESS_FEE_ID"), overhead = id("ACCOUNT_OVERHEAD_FEE_ID"),
                  financial = id("ACCOUNT_FINANCIAL_FEE_ID");
    const QString income = id("ACCOUNT_ROOT_INCOME_ID"), outlay = id("ACCOUNT_ROOT_OUTLAY_ID");
    DefaultSubjectGroups[0].clear();
    DefaultSubjectGroups[1] = cash;
    DefaultSubjectGroups[2] = bank;
    // Joined groups keep an empty member: with the bank id empty, entry 3 is the cash id followed
    // by a trailing comma.
    DefaultSubjectGroups[3] = cash + u',' + bank;
    DefaultSubjectGroups[4] = business + u',' + overhead + u',' + financial;
    DefaultSubjectGroups[5] = business;
    DefaultSubjectGroups[6] = overhead;
    DefaultSubjectGroups[7] = financial;
    DefaultSubjectGroups[8] = id("ACCOUNT_ROOT_CAPITAL_ID");
    DefaultSubjectGroups[9] = id("ACCOUNT_ROOT_DEBT_ID");
    DefaultSubjectGroups[10] = income;
    DefaultSubjectGroups[11] = outlay;
    DefaultSubjectGroups[12] = income + u',' + outlay;
    DefaultSubjectGroups[13] = id("ACCOUNT_ROOT_POWER_ID");
    DefaultSubjectGroups[14] = id("ACCOUNT_ROOT_COST_ID");
    DefaultSubjectGroups[15] = id("ACCOUNT_PUBLIC_CUSTOM_ID");
}

bool LoadDefaultSubjectIDs()
{
    // Reset to 25 empty entries first; if a lookup throws, that entry and the ones after it stay
    // empty and false is returned.
    AccountSubjectIDs = QStringList(AccountSubjectNames().size(), QString());
    for (qsizetype i = 0; i < AccountSubjectNames().size(); ++i) {
        try {
            AccountSubjectIDs[i] = GetDefaultSubjectID(AccountSubjectNames()[i]);
        } catch (const std::exception &) {
            return false;
        }
    }
    return true;
}

bool IsCashOrBankSubject(const QString &subjectId)
{
    // Only the first ten characters are compared, so any id whose first ten characters equal the
    // cash or bank id matches; an empty, unloaded id never matches.
    const QString head = subjectId.left(10);
    const QString cash = AccountSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const QString bank = AccountSubjectID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    return (!cash.isEmpty() && head == cash) || (!bank.isEmpty() && head == bank);
}

bool JxcSubjectAllowed(const QString &subjectId)
{
    // Either setting allows every subject; otherwise the three listed subjects are refused and all
    // others allowed.
    if (GetSysOption(SetOption::TradingSubjectsInVouchers) || SetState::TradingApart())
        return true;
    for (const char *name : {"ACCOUNT_STOCK_GOODS_ID", "ACCOUNT_SELL_INCOME_ID", "ACCOUNT_SELL_COST_ID"}) {
        const QString id = AccountSubjectID(QLatin1String(name));
        if (!id.isEmpty() && subjectId == id)
            return false;
    }
    return true;
}

QChar SubjectBusinessKind(const QString &subjectId)
{
    // With TradingApart set, every subject gives ' '; otherwise the ids of
    // ACCOUNT_SHOULD_RECEIVE_ID and ACCOUNT_PAYOUT_ARREAR_ID give 'C' and 'S'.
    if (IsJxcAndCw())
        return u' ';
    if (subjectId == AccountSubjectID(QStringLiteral("ACCOUNT_SHOULD_RECEIVE_ID")))
        return u'C';
    if (subjectId == AccountSubjectID(QStringLiteral("ACCOUNT_PAYOUT_ARREAR_ID")))
        return u'S';
    return u' ';
}

bool CanUseSubject(const QString &)
{
    // Every subject is allowed; the argument is not read.
    return true;
}

bool IsDebitSideClass(const QString &subjectCode)
{
    const QString head = subjectCode.left(5);
    return head == QLatin1String("00001") || head == QLatin1String("00004");
}

bool SubjectHasAuxItems(const QString &subjectId)
{
    int result = -1;
    // Only the result code decides: a non-negative result gives true, and no rows are read.
    DataModule1->GetAppServer().OpenQuery(
        QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE SelfID = '%1' AND (CheckDep = 1 OR CheckBType = 1 OR "
                       "CheckEType = 1 OR CheckQty = 1 OR CheckClient = 1 OR CheckMType = 1 OR CheckJType = 1)")
            .arg(Quoted(subjectId)),
        result);
    return result >= 0;
}

void GetFullNames(QString &subjectId, QString &unitId, QString &employeeId, QChar mode)
{
    // The server reads "%%" as "any"; the caller's variables stay as they were.
    const auto any = [](const QString &id) { return IsBlankStr(id) ? QStringLiteral("%%") : id; };
    try {
        TClientDataSet &sub = *DataModule1->SubDataSet;
        sub.Close();
        // The shared data set's filter and parameters are cleared so settings left by an earlier
        // user do not apply.
        sub.SetFilter(QString());
        sub.Params.Clear();
        int result = -1;
        DataModule1->GetAppServer().GetSubjectFullNames(any(subjectId), QString(), any(unitId), any(employeeId),
                                                        QString(), result);
        if (result < 0)
            return;
        sub.Open();
        sub.First();
        // The caller's ids are replaced only in mode 'N' when a row came back, by the three full
        // names of the first row; in every other case they stay.
        if (mode == u'N' && !sub.IsEmpty()) {
            const QString a = sub.FieldByName(QStringLiteral("AFULLNAME")).AsString();
            const QString b = sub.FieldByName(QStringLiteral("BFULLNAME")).AsString();
            const QString e = sub.FieldByName(QStringLiteral("EFULLNAME")).AsString();
            subjectId = a;
            unitId = b;
            employeeId = e;
        }
        sub.Close();
    } catch (const std::exception &) {
        // Silent: the names stay unknown.
    }
}

QString GetSubjectPathText(const QString &subjectCode)
{
    QString code = subjectCode;
    QString result;
    // Names are gathered from the full code upward, dropping five characters each step until fewer
    // than ten remain. A 15-character code gives the name of its 10-character head, "→", then the
    // name of the full code. A shorter code gives empty, and a name the server does not return
    // stays as the code.
    while (code.size() >= 10) {
        QString name = code, unit, employee;
        GetFullNames(name, unit, employee, u'N');
        result = QStringLiteral("→") + name + result;
        code.chop(5);
    }
    return result.mid(1);
}

QString GetInfoUserCode(QChar kind, const QString &id)
{
    QString text;
    int result = -1;
    DataModule1->GetAppServer().GetBasicInfoText(QString(kind), QStringLiteral("U"), id, text, result);
    // Uses mode "U" with CheckResultCode's verdict. GetInfoFullName below uses mode "F": it
    // answers empty for a blank id without calling the server, and checks only for a negative
    // result.
    return CheckResultCode(result) ? text : QString();
}

QString GetInfoFullName(QChar kind, const QString &id)
{
    if (IsBlankStr(id))
        return QString();
    try {
        QString text;
        int result = -1;
        DataModule1->GetAppServer().GetBasicInfoText(QString(kind), QStringLiteral("F"), id, text, result);
        return result >= 0 ? text : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

void LookupBySelfID(const QString &table, const QString &id, const QString &field, QString &value)
{
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    try {
        // Table and field go into the SQL as given; only the id is quoted. The first column of the
        // first row is taken; otherwise value stays as it was.
        if (OpenIntoQueryDataSet2(
                QStringLiteral("SELECT %1 FROM %2 WHERE SelfID = '%3'").arg(field, table, Quoted(id)))
            && !rows.IsEmpty())
            value = rows.Fields(0).AsString();
    } catch (const std::exception &) {
        // Silent: the value stays.
    }
    // Closed on every path, also after a swallowed error.
    rows.Close();
}

bool GetVoucherSourceBill(int voucherId, QString &typeName, QString &date, int &billId, int &billType,
                          QString &number)
{
    // When the existence test fails, the query selects nothing and false is returned.
    const QString sql =
        QStringLiteral("if exists (select * from sysobjects where id = object_id('[AAAAABG]') and "
                       "OBJECTPROPERTY(id, 'IsUserTable') = 1)\r"
                       "SELECT BM.BillID, BM.BillType, BM.Number, BM.[Date], T.LongName as TypeName "
                       "FROM AAAAAHR VM INNER JOIN AAAAABG BM ON VM.OriginVchcode = BM.BillID INNER JOIN "
                       "AAAAABQ T ON BM.BillType = T.BillType Where VM.ModeNo=11 And VM.BillID=")
        + QString::number(voucherId);
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    bool found = false;
    if (OpenIntoQueryDataSet2(sql) && rows.Active() && !rows.IsEmpty()) {
        typeName = rows.FieldByName(QStringLiteral("TypeName")).AsString();
        date = rows.FieldByName(QStringLiteral("Date")).AsString();
        number = rows.FieldByName(QStringLiteral("Number")).AsString();
        billType = rows.FieldByName(QStringLiteral("BillType")).AsInteger();
        billId = rows.FieldByName(QStringLiteral("BillID")).AsInteger();
        // Found only with a non-empty type name, though the other outputs are written whenever a
        // row came back.
        found = !typeName.isEmpty();
    }
    rows.Close();
    return found;
}

void CopyGrid(const TStringExGrid &source, TStringExGrid &target)
{
    // The target takes the source's sizes first, so every column and cell written below exists.
    target.SetColCount(source.ColCount());
    target.SetRowCount(source.RowCount());
    for (int c = 0; c < source.ColCount(); ++c) {
        const TGridCol *from = source.GridCols()[c];
        TGridCol *to = target.GridCols()[c];
        to->SetCaption(from->Caption());
        to->SetControlType(from->ControlType());
        to->SetDataTypePro(from->DataTypePro());
        target.SetColWidths(c, source.ColWidths(c));
    }
    // Row 0 of the target keeps its own cells; only rows from 1 on are copied.
    for (int r = 1; r < source.RowCount(); ++r)
        for (int c = 0; c < source.ColCount(); ++c)
            target.SetCellAt(c, r, source.GetCellAt(c, r));
    // Linked grids are copied only when both grids have one, and then only sizes and cells, not
    // column properties or widths.
    if (source.LinkGrid() && target.LinkGrid()) {
        const TStringExGrid &from = *source.LinkGrid();
        TStringExGrid &to = *target.LinkGrid();
        to.SetColCount(from.ColCount());
        to.SetRowCount(from.RowCount());
        for (int r = 1; r < from.RowCount(); ++r)
            for (int c = 0; c < from.ColCount(); ++c)
                to.SetCellAt(c, r, from.GetCellAt(c, r));
    }
}

TClientDataSet *CreateMemDataSet(const TMemFieldDefs &defs)
{
    // No fields gives nullptr; otherwise the caller owns the returned data set. If adding fields
    // or creating the data set throws, it is deleted and the error rethrown.
    if (defs.empty())
        return nullptr;
    auto *ds = new TClientDataSet();
    try {
        for (const auto &[name, type, size] : defs)
            ds->AddFieldDef(name, type, size);
        ds->CreateDataSet();
    } catch (...) {
        delete ds;
        throw;
    }
    return ds;
}

void GridPositionStack(TStringExGrid &grid, const QString &word)
{
    const QString w = StackWord(word);
    auto &stack = GridPositions();
    if (w == QLatin1String("INIT")) {
        stack.clear();
    } else if (w == QLatin1String("PUSH")) {
        // A push beyond ten is dropped silently; POP on an empty stack changes nothing.
        if (stack.size() < 10)
            stack.append({grid.TopRow(), grid.Row()});
    } else if (!stack.isEmpty()) {
        // A PUSH at top row 5 and row 12 is undone by a later POP, which scrolls back to top row 5
        // and selects row 12.
        const auto [top, row] = stack.takeLast();
        grid.SetTopRow(top);
        grid.SetRow(row);
    }
}

void ParentIdStack(QString &id, const QString &word)
{
    const QString w = StackWord(word);
    auto &stack = ParentIds();
    if (w == QLatin1String("INIT")) {
        stack.clear();
    } else if (w == QLatin1String("PUSH")) {
        // Beyond five pushes the id is not stored; POP replaces id with the last one pushed, and
        // leaves it unchanged when the stack is empty.
        if (stack.size() < 5)
            stack.append(id.left(25));
    } else if (!stack.isEmpty()) {
        id = stack.takeLast();
    }
}

bool WriteWorkLog(const QString &module, const QString &event, const QString &content)
{
    // With the work log off, nothing is sent and true is returned.
    if (!WorkLogEnabled)
        return true;
    int result = -1;
    DataModule1->GetAppServer().WorkLogRequest({.OperatorID = DataModule1->GetOperatorID(),
                                                .Mode = QStringLiteral("I"),
                                                .ComputerName = GetLocalComputerName(),
                                                .ComputerIP = GetLocalIP(),
                                                .WorkingDate = DataModule1->GetWorkingDateText(),
                                                .Module = module,
                                                .Event = event,
                                                .Content = content},
                                               result);
    // Only a result of exactly 0 counts as written, unlike the non-negative tests used elsewhere
    // in this file.
    return result == 0;
}
