#pragma once
// The account set's parameters: the named texts of AAAAAHJ and the numbered options of
// AAAAAHK. Every subsystem reads and writes them here, so that a parameter reads by one rule
// wherever it is asked.
//
// Names match without regard to letter case or trailing blanks; a parameter never written
// reads as the empty text; numbers and switches read by the rule of ParameterText.h, which
// the client shares.
// The books are opened when INIOVER is on. The triggers that freeze the opening figures ask
// the same of INIOVER in SQL (accountset schema 055_parameters.sql).

#include "Messages.h"
#include "ParameterText.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace server {

class Database;

class SetParameters {
public:
    using Query = std::function<wire::DataPacket(const QString &sql, const QVariantList &binds)>;

    explicit SetParameters(const Database &db);
    // Reads through a query that may answer from what its caller keeps (the voucher
    // checks); parameters read so cannot be written.
    explicit SetParameters(Query query);

    QString text(const QString &name) const;
    int number(const QString &name) const;
    bool isOn(const QString &name) const;

    bool booksOpened() const;       // INIOVER
    int currentPeriod() const;      // period, 1..12
    int openPeriod() const;         // OpenPeriod, the period the books were opened in, 1..12
    bool lastPeriodClosed() const;  // CheckOut12: the year's last period is closed
    bool cashierStarted() const;    // RPInitOver neither empty nor "0"
    bool tradingApart() const;      // JXCAndCW: the trading books run apart from the ledger
    int voucherTypeGroup() const;   // vtGroupNo: the scheme of voucher types in use
    QString companyName() const;    // CO_LongName
    // The places of amounts (Sum_CustomDecimal, 1 to 8, else 2), at most the places an
    // amount column keeps.
    int amountDecimals() const;
    // The length of a subject code's segment at a level 1..9 (ATypeIDLength<level>): 4 at
    // the first level and 2 below while unset.
    int subjectSegmentLength(int level) const;

    // Who may change a parameter (column Owner); a name never written is any client's.
    enum class Owner { AnyClient = 0, ServerOnly = 1, BeforeBooksOpened = 2, BeforeCashierStarted = 3 };
    Owner owner(const QString &name) const;
    // The name as it is stored, or as given when it was never written.
    QString storedName(const QString &name) const;

    // Every parameter as stored: its name and its value.
    QList<std::pair<QString, QString>> all() const;

    // An option (AAAAAHK) is on when its Stats is 1; an option never written is off.
    bool option(int number) const;
    // Its Stats as stored, 0 for an option never written.
    qint64 optionStats(int number) const;
    // The numbers of the options that are on, in order.
    QList<int> optionsOn() const;
    void setOption(int number, qint64 stats) const;

    // Writes a parameter as the server does (past the owners' triggers): the value, and the
    // description unless it is empty; a name never written is added.
    void write(const QString &name, const QString &value, const QString &description = {}) const;
    void write(const QString &name, int value) const { write(name, QString::number(value)); }

private:
    struct Row {
        QString name;
        QString value;
        int owner = 0;
    };
    const Row *row(const QString &name) const;
    const Database &writable() const;

    const Database *m_db = nullptr;
    Query m_query;
    mutable std::optional<QHash<QString, Row>> m_rows;   // by key, read at the first question
};

} // namespace server
