#pragma once
// Reports of the band styles for generation and preview tests: lines filled from texts, and
// a master-detail voucher report.

#include "ReportFixture.h"
#include "ZrReportClass.h"
#include "ZrStyle.h"

#include <QStringList>
#include <memory>
#include <vector>

// A report whose lines hold these texts, one list per line.
inline void FillLines(TZrReport &report, const std::vector<QStringList> &lines)
{
    int columns = 1;
    for (const QStringList &line : lines)
        columns = qMax(columns, int(line.size()));
    report.NewTable(columns, int(lines.size()));
    for (int l = 0; l < int(lines.size()); ++l)
        for (int c = 0; c < columns; ++c)
            report.GetCell(l, c)->SetSourceText(lines[l].value(c));
    report.RelayoutAll();
}

struct VoucherReport
{
    TZrMemoryDataSet masters{QStringLiteral("凭证")}, entries{QStringLiteral("分录")};
    TZrReport report;

    // details[k] entries for master k (numbered 7001, 7002, ...), amounts 1000k + 10j.
    explicit VoucherReport(const std::vector<int> &details)
    {
        masters.AddField(QStringLiteral("凭证号"), TZrFieldKind::fkNumber);
        entries.AddField(QStringLiteral("凭证号"), TZrFieldKind::fkNumber);
        entries.AddField(QStringLiteral("摘要"));
        entries.AddField(QStringLiteral("金额"), TZrFieldKind::fkNumber);
        // Entries listed in reverse master order: the link selects them, not their order.
        for (int k = int(details.size()); k >= 1; --k) {
            masters.AppendRow({7000 + k});
            for (int j = 1; j <= details[k - 1]; ++j)
                entries.AppendRow({7000 + k, QStringLiteral("摘要%1-%2").arg(k).arg(j), 1000 * k + 10 * j});
        }
        report.DataSets().AddDataSet(QStringLiteral("凭证"), &masters);
        report.DataSets().AddDataSet(QStringLiteral("分录"), &entries);
        FillLines(report, {{QStringLiteral("凭证打印")},
                           {QStringLiteral("摘要"), QStringLiteral("金额")},
                           {QStringLiteral("凭证号"), QStringLiteral("=凭证.凭证号")},
                           {QStringLiteral("=分录.摘要"), QStringLiteral("=分录.金额")},
                           {QStringLiteral("合计"), QStringLiteral("=sum(分录, 分录.金额)")},
                           {QStringLiteral("页尾")},
                           {QStringLiteral("制单完毕")}});
        auto style = std::make_unique<TZrStylerMD>(&report);
        for (int band = 0; band < 7; ++band)
            style->Starts[band] = band;
        style->MasterDataName = QStringLiteral("凭证");
        style->DetailDataName = QStringLiteral("分录");
        style->MasterKey = QStringLiteral("凭证号");
        style->DetailKey = QStringLiteral("凭证号");
        report.SetStyle(std::move(style));
        report.Style().ValidateBands();
    }
    TZrStylerMD &Style() { return static_cast<TZrStylerMD &>(report.Style()); }
};

