/*
 * Handles two procedures: AAAABIC keeps the currency rows of AAAAAGV and AAAABID keeps their
 * period rate rows in AAAAAGW. Each reads a mode letter and requires the currencies right for
 * every mode except R. Each ends in done, which sets @prm_AppCode and clears @prm_ErrorMsg, or in
 * call.refuse with a result code and message. Deleting a currency removes its rates and marks its
 * row with deleted '1'. Rate rows whose IsOvervch is neither empty nor '0' block both rate changes
 * and deletion of the currency. registerMasterDataCurrencies declares each procedure's inputs
 * followed by the two outputs from resultPair.
 */
#include "MasterDataCurrencies.h"

#include "Database.h"
#include "Decimal.h"
#include "Procedures.h"
#include "RightNumbers.h"
#include "Session.h"
#include "ResultCodes.h"

#include <QStringEncoder>

namespace server {

namespace {

// The limits count encoded bytes: an ASCII character takes one and a common Chinese character two,
// so a name of four Chinese characters fills kNameBytes.
constexpr int kNameBytes = 8;       // the dialog's limits, in GBK bytes
constexpr int kSymbolBytes = 10;
// Rates are rescaled to this many places before they are stored, and zero is checked again after
// rescaling.
constexpr int kRateScale = 8;       // AAAAAGW.Rate is decimal(18, 8)

const QString kAppCode = QStringLiteral("@prm_AppCode");
const QString kErrorMsg = QStringLiteral("@prm_ErrorMsg");


// Always returns 0; the code defaults to 0, and adding a currency passes its new id instead.
int done(ProcedureCall &call, qint64 code = 0)
{
    call.set(kAppCode, code);
    call.set(kErrorMsg, QString());
    return 0;
}

// Example: "USD" measures 3 and a two-character Chinese name measures 4.
int gbkLength(const QString &text)
{
    QStringEncoder gbk("GB18030");
    return int(QByteArray(gbk(text)).size());
}

// A row marked deleted '1' counts as gone, so U, D and every rate mode except U refuse it.
bool currencyExists(const Database &db, qint64 id)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGV WHERE ForeignId = ? AND deleted <> '1'"), {id}).rows.isEmpty();
}

// Checks shared by adding and changing a currency; 0 when the name and symbol may be stored.
int checkCurrency(ProcedureCall &call, qint64 id, const QString &name, const QString &symbol)
{
    // The checks run in this order and the first failure refuses; symbols are not checked for
    // repeats. Adding passes 0 as the id to exclude.
    if (name.isEmpty())
        return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("外币名称不能为空!"));
    if (symbol.isEmpty())
        return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("外币符号不能为空!"));
    if (gbkLength(name) > kNameBytes)
        return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("外币名称不能超过%1个字节！").arg(kNameBytes));
    if (gbkLength(symbol) > kSymbolBytes)
        return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("外币符号不能超过%1个字节！").arg(kSymbolBytes));
    // Names compare as the column's collation does: without regard to case or width.
    if (!call.db().query(QStringLiteral("SELECT 1 FROM AAAAAGV WHERE ShortName = ? AND ForeignId <> ? AND deleted <> '1'"),
                         {name, id}).rows.isEmpty())
        return call.refuse(resultcode::kCurrencyNameTaken, QStringLiteral("外币名称[%1]已经存在！").arg(name));
    return 0;
}

// The mode is trimmed and upper-cased, so " r" acts as R. U, D and unknown modes check that the
// currency exists first, so an unknown mode for a missing currency answers kCurrencyGone rather
// than kCurrencyBadMode.
int currencies(ProcedureCall &call)
{
    const QString mode = call.text(QStringLiteral("@prm_Mode")).trimmed().toUpper();
    const qint64 id = call.integer(QStringLiteral("@prm_ForeignId"));
    const QString name = call.text(QStringLiteral("@prm_Name")).trimmed();
    const QString symbol = call.text(QStringLiteral("@prm_Flat")).trimmed();
    const Database &db = call.db();
    if (mode != QLatin1String("R"))
        call.session().requireRight(rights::kCurrencies);
    if (mode == QLatin1String("R")) {
        call.setRows(db.query(QStringLiteral("SELECT ShortName, Flat, ForeignId FROM AAAAAGV WHERE deleted <> '1' "
                                             "ORDER BY ForeignId")));
        return done(call);
    }
    if (mode == QLatin1String("I")) {
        if (const int refused = checkCurrency(call, 0, name, symbol))
            return refused;
        db.execute(QStringLiteral("INSERT INTO AAAAAGV (ShortName, Flat) VALUES (?, ?)"), {name, symbol});
        // The new id is returned to the caller in @prm_AppCode.
        const qint64 newId = db.lastInsertId();
        return done(call, newId);
    }
    if (!currencyExists(db, id))
        return call.refuse(resultcode::kCurrencyGone, QStringLiteral("该外币已经不存在，请刷新后重试！"));
    if (mode == QLatin1String("U")) {
        if (const int refused = checkCurrency(call, id, name, symbol))
            return refused;
        db.execute(QStringLiteral("UPDATE AAAAAGV SET ShortName = ?, Flat = ? WHERE ForeignId = ?"), {name, symbol, id});
        return done(call);
    }
    if (mode == QLatin1String("D")) {
        // Deletion is refused while any live subject has CheckWaiBi set to this currency; the
        // message names the first such subject by collated code.
        const wire::DataPacket users = db.query(
            QStringLiteral("SELECT CodeName, LongName FROM AAAAAGE WHERE Deleted = 0 AND CheckWaiBi <> 0 AND CheckWaiBiID = ? "
                           "ORDER BY %1 LIMIT 1")
                .arg(db.collated(QStringLiteral("CodeName"))),
            {id});
        if (!users.rows.isEmpty())
            return call.refuse(resultcode::kCurrencyInUse, QStringLiteral("科目[%1 %2]核算该外币，不能删除！")
                                        .arg(users.rows.at(0).at(0).toString(), users.rows.at(0).at(1).toString()));
        // Deletion is refused next if any rate row has IsOvervch set; only then are the rates
        // removed and the row marked.
        if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAGW WHERE ForeignID = ? AND IsOvervch NOT IN ('', '0')"), {id})
                 .rows.isEmpty())
            return call.refuse(resultcode::kCurrencyExchanged, QStringLiteral("该外币已经结转过汇兑损益，不能删除！"));
        // The rates go with it; the row stays, marked, for what refers to its id.
        db.execute(QStringLiteral("DELETE FROM AAAAAGW WHERE ForeignID = ?"), {id});
        db.execute(QStringLiteral("UPDATE AAAAAGV SET deleted = '1' WHERE ForeignId = ?"), {id});
        return done(call);
    }
    return call.refuse(resultcode::kCurrencyBadMode, QStringLiteral("无效的操作方式[%1]！").arg(mode));
}

// The year as the rate rows keep it: four digits from 1900 to 2100, or nothing.
std::optional<QString> rateYear(const QString &text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < 1900 || year > 2100)
        return std::nullopt;
    return QString::number(year);
}

// A Decimal passes through as it is; any other value is parsed from its text, and a failed parse
// leads to a refusal.
std::optional<Decimal> rateValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return Decimal::parse(value.toString());
}

// Mode U finds its row by @prm_TypeID alone and needs neither the year nor the currency; every
// other mode first needs a valid year and a live currency.
int rates(ProcedureCall &call)
{
    const QString mode = call.text(QStringLiteral("@prm_Mode")).trimmed().toUpper();
    const qint64 id = call.integer(QStringLiteral("@prm_ForeignId"));
    const Database &db = call.db();
    if (mode != QLatin1String("R"))
        call.session().requireRight(rights::kCurrencies);
    if (mode == QLatin1String("U")) {
        const qint64 row = call.integer(QStringLiteral("@prm_TypeID"));
        const wire::DataPacket found = db.query(QStringLiteral("SELECT IsOvervch FROM AAAAAGW WHERE SelfID = ?"), {row});
        if (found.rows.isEmpty())
            return call.refuse(resultcode::kCurrencyGone, QStringLiteral("该汇率记录已经不存在，请刷新后重试！"));
        const QString settled = found.rows.at(0).at(0).toString().trimmed();
        if (!settled.isEmpty() && settled != QLatin1String("0"))
            return call.refuse(resultcode::kCurrencyExchanged, QStringLiteral("该期间已经结转汇兑损益，汇率不能修改！"));
        const std::optional<Decimal> rate = rateValue(call.value(QStringLiteral("@prm_Rate")));
        if (!rate)
            return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("汇率录入不正确，请重新输入！"));
        if (rate->isZero())
            return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("汇率不能为零，请重新输入！"));
        Decimal stored;
        try {
            stored = rate->rescaled(kRateScale);
        } catch (const DecimalOverflow &) {
            return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("汇率超出范围，请重新输入！"));
        }
        // A nonzero rate can still vanish at scale 8, such as 0.000000001, hence this second zero
        // check.
        if (stored.isZero())
            return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("汇率不能为零，请重新输入！"));
        db.execute(QStringLiteral("UPDATE AAAAAGW SET Rate = ? WHERE SelfID = ?"), {QVariant::fromValue(stored), row});
        return done(call);
    }

    const std::optional<QString> year = rateYear(call.text(QStringLiteral("@prm_year")));
    if (!year)
        return call.refuse(resultcode::kCurrencyInvalid, QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！"));
    if (!currencyExists(db, id))
        return call.refuse(resultcode::kCurrencyGone, QStringLiteral("该外币已经不存在，请刷新后重试！"));
    if (mode == QLatin1String("R")) {
        wire::DataPacket rows = db.query(
            QStringLiteral("SELECT Period, Rate AS RateStr, SelfID FROM AAAAAGW WHERE ForeignID = ? AND Year = ? ORDER BY Period"),
            {id, *year});
        // The rate as text, without the trailing zeros of its eight places.
        for (QVariantList &row : rows.rows)
            row[1] = row.at(1).value<Decimal>().toShortString();
        // The rate column now holds text, so its field type is changed to match; an empty field
        // list is left alone.
        if (!rows.fields.isEmpty())
            rows.fields[1].type = wire::FieldType::Text;
        call.setRows(std::move(rows));
        return done(call);
    }
    if (mode == QLatin1String("I")) {
        // A new year starts from the last rate known before it, or 1 for a new currency.
        const wire::DataPacket last = db.query(
            QStringLiteral("SELECT Rate FROM AAAAAGW WHERE ForeignID = ? AND CAST(Year AS INTEGER) < ? AND Rate <> 0 "
                           "ORDER BY CAST(Year AS INTEGER) DESC, Period DESC LIMIT 1"),
            {id, year->toInt()});
        const Decimal start = last.rows.isEmpty() ? Decimal(1, 0).rescaled(kRateScale) : last.rows.at(0).at(0).value<Decimal>();
        for (int period = 1; period <= 12; ++period)
            db.execute(QStringLiteral("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate) VALUES (?, ?, ?, ?) "
                                      "ON CONFLICT (ForeignID, Year, Period) DO NOTHING"),
                       {id, *year, period, QVariant::fromValue(start)});
        return done(call);
    }
    return call.refuse(resultcode::kCurrencyBadMode, QStringLiteral("无效的操作方式[%1]！").arg(mode));
}

QList<ProcedureParam> resultPair()
{
    // Both procedures end with these two outputs, declared after their inputs.
    return {output(kAppCode, wire::FieldType::Integer, 0), output(kErrorMsg, wire::FieldType::Text, QString(256, QLatin1Char(' ')))};
}

} // namespace

void registerMasterDataCurrencies(ProcedureRegistry &registry)
{
    using wire::FieldType;
    // Every mode shares one registration, so even R is registered as writing and as usable only
    // after login.
    registry.add({QStringLiteral("AAAABIC"),
                  QList<ProcedureParam>{input(QStringLiteral("@prm_Mode"), FieldType::Text),
                                        input(QStringLiteral("@prm_ForeignId"), FieldType::Integer),
                                        input(QStringLiteral("@prm_Name"), FieldType::Text),
                                        input(QStringLiteral("@prm_Flat"), FieldType::Text)} +
                      resultPair(),
                  currencies, /*beforeLogin=*/false, /*writes=*/true});
    registry.add({QStringLiteral("AAAABID"),
                  QList<ProcedureParam>{input(QStringLiteral("@prm_Mode"), FieldType::Text),
                                        input(QStringLiteral("@prm_TypeID"), FieldType::Integer),
                                        input(QStringLiteral("@prm_ForeignId"), FieldType::Integer),
                                        input(QStringLiteral("@prm_year"), FieldType::Text),
                                        input(QStringLiteral("@prm_Period"), FieldType::Integer),
                                        input(QStringLiteral("@prm_Rate"), FieldType::Decimal)} +
                      resultPair(),
                  rates, /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server
