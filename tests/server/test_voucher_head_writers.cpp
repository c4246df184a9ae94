// The voucher head (AAAAAHR) has one writer, the voucher server (server/vouchers/): the period
// end and the sub-ledgers change heads through its calls (VoucherHeads.h), so that the rules
// a head keeps are kept in one place.

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Matches INSERT INTO, UPDATE or DELETE FROM, then whitespace, then the table name either bare or
// quoted with a quote that may carry a backslash, so "AAAAAHR" and \"AAAAAHR\" inside C++ string
// literals both count; the trailing \b keeps longer names out, and the case-insensitive option
// catches lowercase SQL.
const QRegularExpression kHeadWrite(QStringLiteral(R"(\b(INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+(\\?")?AAAAAHR\b)"),
                                    QRegularExpression::CaseInsensitiveOption);

// The cases pin the pattern on sample source text: a plain read must not match, nor a DELETE whose
// target is another table even though AAAAAHR appears in its subquery.
TEST(VoucherHeadWriters, ScanFindsEachWrite)
{
    struct Case {
        const char *source;
        bool write;
    };
    const Case cases[] = {
        {R"x(db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {id});)x", true},
        {R"x("UPDATE AAAAAHR SET CarryForward = 1")x", true},
        {R"x("insert into aaaaahr (BillID) values (?)")x", true},
        {R"x("UPDATE \"AAAAAHR\" SET \"DATE\" = ?")x", true},
        {R"x("SELECT 1 FROM AAAAAHR WHERE Draft = 2")x", false},
        {R"x("DELETE FROM AAAAAHO WHERE BillID IN (SELECT BillID FROM AAAAAHR))")x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kHeadWrite.match(QString::fromLatin1(c.source)).hasMatch(), c.write) << c.source;
}

TEST(VoucherHeadWriters, OnlyTheVoucherServerWritesAHead)
{
    const QDir root(LedraSourceDir());
    QStringList writes;
    QDirIterator files(root.filePath(QStringLiteral("server")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Paths are made relative to the source root, so the server/vouchers/ prefix check below
        // works wherever the tree lies.
        const QString path = root.relativeFilePath(files.next());
        if (path.startsWith(QLatin1String("server/vouchers/")))
            continue;
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int number = 0;
        // Lines are numbered from 1, so each hit is reported as path:line: text.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            ++number;
            if (kHeadWrite.match(line).hasMatch())
                writes << QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(line.trimmed());
        }
    }
    EXPECT_TRUE(writes.isEmpty()) << "write voucher heads through server/vouchers/VoucherHeads.h:\n"
                                  << writes.join(QLatin1Char('\n')).toStdString();
}

} // namespace
