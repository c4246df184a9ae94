/*
 * Keeps the account set's parameters and numbered options in one process-wide State, filled by a
 * single ReadSetState call and replaced whole on success. Every reader goes through Loaded, which
 * reads on first use, so after Forget the next question goes to the server again. Names are keyed
 * by KeyOf, so lookups ignore letter case and trailing blanks. Write stores through the server
 * first and only then updates the kept copy.
 */
#include "SetState.h"

#include "ClientLog.h"
#include "ParameterText.h"
#include "uDataModule1.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// A default State is the unread one; loaded tells a state never read from one that was read and
// came back empty.
struct State {
    bool loaded = false;
    QHash<QString, QString> values;   // by key
    QSet<int> options;                // the numbers that are on
};

State &Kept()
{
    // A function-local static, built on first use, so no order of static initialisation matters.
    static State state;
    return state;
}

// Names compare as the set's collation compares them: case and trailing blanks aside.
QString KeyOf(const QString &name)
{
    // Only spaces are dropped, and only at the end: "Period  " and "PERIOD" both key as "period",
    // while a leading blank still counts.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == QLatin1Char(' '))
        --end;
    return name.left(end).toCaseFolded();
}

const State &Loaded()
{
    // Refresh throws on a server error, so the first question after Forget can throw too.
    if (!Kept().loaded)
        SetState::Refresh();
    return Kept();
}

} // namespace

namespace SetState {

void Refresh()
{
    QVariant names, values, options;
    DataModule1->GetAppServer().ReadSetState(names, values, options);
    // Built apart and moved in last, so a throw in the call or the conversion leaves Kept() as it
    // was. When the lists differ in length, the extra names or values are dropped.
    State state;
    const QVariantList nameList = names.toList(), valueList = values.toList();
    for (qsizetype i = 0; i < nameList.size() && i < valueList.size(); ++i)
        state.values.insert(KeyOf(nameList[i].toString()), valueList[i].toString());
    for (const QVariant &number : options.toList())
        state.options.insert(number.toInt());
    state.loaded = true;
    Kept() = std::move(state);
}

void TryRefresh()
{
    try {
        Refresh();
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "the set's parameters not read:" << e.what();
    }
}

void Forget()
{
    Kept() = State();
}

QString Text(const QString &name)
{
    return Loaded().values.value(KeyOf(name));
}

int Number(const QString &name)
{
    return ParameterNumber(Text(name));
}

bool On(const QString &name)
{
    return ParameterIsOn(Text(name));
}

bool Option(int number)
{
    // The range is checked first, so a number outside 1..100 answers off without reading the
    // state.
    return number >= 1 && number <= 100 && Loaded().options.contains(number);
}

bool Write(const QString &name, const QString &value, const QString &description)
{
    // Through the server's own operation: it writes the parameters that carry book state
    // (period, OpenPeriod, ...) under its rules, which plain SQL may not touch.
    int result = -1;
    DataModule1->GetAppServer().WriteSystemValue(name, value, description, result);
    if (result != 0)
        return false;
    // Reads the state first if it is unread, so the new value goes into a full copy and not into
    // one that the next question would replace.
    Loaded();
    Kept().values.insert(KeyOf(name), value);
    return true;
}

bool BooksOpened() { return On(QStringLiteral("INIOVER")); }
int CurrentPeriod() { return Number(QStringLiteral("period")); }
QString CurrentPeriodText() { return Text(QStringLiteral("period")); }
int OpenPeriod() { return Number(QStringLiteral("OpenPeriod")); }
// Trimmed and cut to the ten characters of a YYYY-MM-DD date, dropping anything after it.
QString StartDate() { return Text(QStringLiteral("INIDATE")).trimmed().left(10); }
QString LastPeriodClosedText() { return Text(QStringLiteral("CheckOut12")); }
int VoucherTypeGroup() { return Number(QStringLiteral("vtGroupNo")); }
QString CompanyName() { return Text(QStringLiteral("CO_LongName")); }
bool TradingApart() { return On(QStringLiteral("JXCAndCW")); }
bool FixedAssetsApart() { return On(QStringLiteral("FixAndCW")); }
int Industry() { return Number(QStringLiteral("AccountVocation")); }
QString TaxThresholdText() { return Text(QStringLiteral("TaxInitTotal")); }
QString CashierStartedText() { return Text(QStringLiteral("RPInitOver")); }
int CashierOpenMonth() { return Number(QStringLiteral("RPOpenMonth")); }
QString CashierOpenMonthText() { return Text(QStringLiteral("RPOpenMonth")); }
QString CashierSettleDate() { return Text(QStringLiteral("RPSettleDate")).trimmed(); }

} // namespace SetState
