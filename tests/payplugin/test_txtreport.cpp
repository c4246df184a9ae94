// The receipt template language: tags, formats, blocks and page breaks.

#include "QStringPrint.h"
#include "UTxtReport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Exercises Ttxtreport, which turns the template lines in SourceList into TargetList when
// PrepareReport runs over the given datasets. Values come from parameters added with AddPara or
// from the OnGetValue event. Tags are /name/ or /name,width.format/, and scan(...)/endscan repeats
// lines per record. Render splits each name=value pair at its first = and returns the rendered
// lines. Bad formats, unknown fields and bad block arguments throw ETxtReportError.
QStringList Render(const QStringList &source, const QStringList &paras, const QList<TTxtDataSet *> &datasets = {})
{
    Ttxtreport report;
    report.SourceList = source;
    for (const QString &pair : paras)
        report.AddPara(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    report.PrepareReport(datasets);
    return report.TargetList;
}

TEST(TxtReport, TagsAndFormats)
{
    // Under f a number is formatted, an empty value reads as 0, and the sign of the width changes
    // nothing. Under x text is padded but never cut, and a minus aligns it right; under s text is
    // cut. Names match in any case, an unknown name renders empty, and a lone slash stays as text.
    const struct {
        QString line, para, rendered;
    } cases[] = {
        {u"/Total,10.2f/"_qs, u"TOTAL=3.14159"_qs, u"      3.14"_qs},
        {u"/Total,-10.2f/"_qs, u"TOTAL=3.14159"_qs, u"      3.14"_qs},
        {u"[/Total,8.1f/]"_qs, u"Total="_qs, u"[     0.0]"_qs},
        {u"/Name,-6.x/"_qs, u"Name=AB"_qs, u"    AB"_qs},
        {u"/Name,6.x/|"_qs, u"Name=AB"_qs, u"AB    |"_qs},
        {u"/Name,5.s/|"_qs, u"Name=ABCDEFG"_qs, u"ABCD |"_qs},
        {u"/Name,4.s/|"_qs, u"Name=ABCDEFG"_qs, u"ABCD|"_qs},
        {u"a /name/ b /NAME/"_qs, u"Name=x"_qs, u"a x b x"_qs},
        {u"/missing/."_qs, u"Name=x"_qs, u"."_qs},
        {u"no tags / here"_qs, u"Name=x"_qs, u"no tags / here"_qs},
        {u"/orders:amount/"_qs, u"Name=x"_qs, u""_qs},  // no such dataset given
    };
    for (const auto &c : cases)
        EXPECT_EQ(Render({c.line}, {c.para}), QStringList{c.rendered}) << c.line.toStdString();
}

TEST(TxtReport, ALongValueUnderXRunsOnAndTheLineWraps)
{
    // The eight spaces on the wrapped line equal the two characters of N: plus the width 6, so the
    // rest of the line resumes at the field's end column.
    EXPECT_EQ(Render({u"N:/Name,-6.x/|end"_qs}, {u"Name=ABCDEFGH"_qs}),
              QStringList{u"N:ABCDEFGH\r\n        |end"_qs});
}

TEST(TxtReport, WideStringCopyTakesWholePairs)
{
    const struct {
        QString s;
        int index, count;
        QString result;
    } cases[] = {
        {u"ABCDEFG"_qs, 1, 4, u"ABCD"_qs}, {u"ABCDEFG"_qs, 1, 5, u"ABCD"_qs}, {u"ABCDEFG"_qs, 2, 4, u"CD"_qs},
        {u"ABCDEFG"_qs, 3, 3, u"CD"_qs},   {u"AB"_qs, 5, 2, u"kept"_qs},       {u"AB"_qs, 1, 0, u"kept"_qs},
    };
    for (const auto &c : cases) {
        QString result = u"kept"_qs;
        // Copies are cut to whole pairs, so count 5 from index 1 gives four characters. An index
        // beyond the string or a zero count leaves result as it was.
        Ttxtreport::WideStringCopy(c.s, c.index, c.count, result);
        EXPECT_EQ(result, c.result) << c.s.toStdString() << ' ' << c.index << ' ' << c.count;
    }
}

TEST(TxtReport, BlockRepeatsPerRecordWithPageBreaks)
{
    TTxtTable orders(u"Orders"_qs, {u"id"_qs, u"amount"_qs},
                     {{u"1"_qs, u"1.5"_qs}, {u"2"_qs, u"2"_qs}, {u"3"_qs, u"3"_qs}, {u"4"_qs, u"4"_qs}, {u"5"_qs, u"5"_qs}});
    const QStringList source{u"HEAD /Title/"_qs, u"scan(orders)"_qs, u"linebreak(2,1)"_qs, u"/orders:id/ /orders:amount/"_qs,
                             u"endscan"_qs, u"TAIL"_qs};
    Ttxtreport report;
    report.SourceList = source;
    report.AddPara(u"Title"_qs, u"T"_qs);
    report.PrepareReport({&orders});
    // linebreak(2,1) ends a page after every two records with an empty line and then repeats the
    // HEAD line. Five records make three pages, and TAIL follows the last one without a break.
    const QStringList expected{u"HEAD T"_qs, u"1 1.5"_qs, u"2 2"_qs,  QString(), u"HEAD T"_qs, u"3 3"_qs,
                               u"4 4"_qs,    QString(),   u"HEAD T"_qs, u"5 5"_qs, u"TAIL"_qs};
    EXPECT_EQ(report.TargetList, expected);
    // A second run on the same object gives the same receipt.
    report.PrepareReport({&orders});
    EXPECT_EQ(report.TargetList, expected);
}

TEST(TxtReport, ValuesFromTheEventComeByUpperCaseName)
{
    Ttxtreport report;
    report.SourceList = {u"/total,6.2f/"_qs};
    QStringList asked;
    report.OnGetValue = [&](const QString &name, QVariant &value) {
        asked << name;
        // The callback sees TOTAL in upper case although the template wrote total, and 12.5 under
        // 6.2f fills six columns.
        value = 12.5;
    };
    report.PrepareReport({});
    EXPECT_EQ(asked, QStringList{u"TOTAL"_qs});
    EXPECT_EQ(report.TargetList, QStringList{u" 12.50"_qs});
}

TEST(TxtReport, ConversionErrorsAndUnknownFieldsEndTheRun)
{
    TTxtTable orders(u"orders"_qs, {u"id"_qs}, {{u"1"_qs}});
    // abc cannot convert under f. The other lines lack a format letter, give a non-numeric width
    // or name an unknown field.
    for (const QString &line : {u"/Total,8.2f/"_qs, u"/Total,8/"_qs, u"/Total,x.s/"_qs, u"/orders:nope/"_qs}) {
        Ttxtreport report;
        report.SourceList = {line};
        report.AddPara(u"Total"_qs, u"abc"_qs);
        EXPECT_THROW(report.PrepareReport({&orders}), ETxtReportError) << line.toStdString();
    }
    Ttxtreport report;
    report.SourceList = {u"scan(orders)"_qs, u"LINEBREAK(2,x)"_qs, u"/orders:id/"_qs, u"endscan"_qs};
    EXPECT_THROW(report.PrepareReport({&orders}), ETxtReportError);
}

TEST(TxtReport, TemplatesLoadSplitAtCrLf)
{
    QByteArray content = "a /x/\r\nb\nc\r\n";
    QBuffer stream(&content);
    stream.open(QIODevice::ReadOnly);
    // Three bytes are consumed first, yet SourceList still starts at a, so loading reads from the
    // start. Only CRLF splits lines, so b\nc stays one line and the final CRLF adds an empty last
    // line.
    stream.read(3);  // read from the start whatever the position
    Ttxtreport report;
    report.LoadFromStream(stream);
    EXPECT_EQ(report.SourceList, (QStringList{u"a /x/"_qs, u"b\nc"_qs, QString()}));
}

} // namespace
