#pragma once
// Reports of the band styles for generation and preview tests: lines filled from texts, a
// master-detail voucher report, a group report of sales and a cross-tab report.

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

struct SalesReport
{
    TZrMemoryDataSet sales{QStringLiteral("销售")};
    TZrReport report;

    explicit SalesReport(const std::vector<std::pair<QString, int>> &records)
    {
        sales.AddField(QStringLiteral("单号"), TZrFieldKind::fkNumber);
        sales.AddField(QStringLiteral("类别"));
        sales.AddField(QStringLiteral("金额"), TZrFieldKind::fkNumber);
        int no = 0;
        for (const auto &[kind, amount] : records)
            sales.AppendRow({++no, kind, amount});
        report.DataSets().AddDataSet(QStringLiteral("销售"), &sales);
        FillLines(report, {{QStringLiteral("销售分组")},
                           {QStringLiteral("单号"), QStringLiteral("金额")},
                           {QStringLiteral("类别"), QStringLiteral("=销售.类别")},
                           {QStringLiteral("=销售.单号"), QStringLiteral("=销售.金额")},
                           {QStringLiteral("小计"), QStringLiteral("=sum(销售, 销售.金额)")},
                           {QStringLiteral("本页"), QStringLiteral("=sum(销售, 销售.金额)")},
                           {QStringLiteral("总计"), QStringLiteral("=sum(销售, 销售.金额)")}});
        auto style = std::make_unique<TZrStyleGroup>(&report);
        for (int band = 0; band < 7; ++band)
            style->Starts[band] = band;
        style->DataName = QStringLiteral("销售");
        style->GroupField = QStringLiteral("类别");
        report.SetStyle(std::move(style));
        report.Style().ValidateBands();
    }
    TZrStyleGroup &Style() { return static_cast<TZrStyleGroup &>(report.Style()); }
};

struct CrossReport
{
    TZrMemoryDataSet rows{QStringLiteral("行")}, columns{QStringLiteral("列")};
    TZrReport report;

    CrossReport(const std::vector<std::pair<QString, int>> &rowData, const std::vector<std::pair<QString, int>> &columnData)
    {
        rows.AddField(QStringLiteral("部门"));
        rows.AddField(QStringLiteral("金额"), TZrFieldKind::fkNumber);
        for (const auto &[name, amount] : rowData)
            rows.AppendRow({name, amount});
        columns.AddField(QStringLiteral("月份"));
        columns.AddField(QStringLiteral("系数"), TZrFieldKind::fkNumber);
        for (const auto &[name, factor] : columnData)
            columns.AppendRow({name, factor});
        report.DataSets().AddDataSet(QStringLiteral("行"), &rows);
        report.DataSets().AddDataSet(QStringLiteral("列"), &columns);
        FillLines(report, {{QStringLiteral("交叉表")},
                           {QStringLiteral("部门"), QStringLiteral("=列.月份"), QStringLiteral("小计")},
                           {QStringLiteral("=行.部门"), QStringLiteral("=行.金额*列.系数"), QStringLiteral("=行.金额")},
                           {QStringLiteral("完")}});
        // Narrow cells, so that the expanded lines stay on the paper.
        for (const TZrReportLine *line : report.Lines())
            for (TZrReportCell *cell : line->Cells())
                cell->SetWidth(70);
        report.RelayoutAll();
        auto style = std::make_unique<TZrStyleCross>(&report);
        style->Starts[0] = 0;
        style->Starts[1] = 1;
        style->Starts[2] = 2;
        style->Starts[4] = 3;
        style->RowDataName = QStringLiteral("行");
        style->ColDataName = QStringLiteral("列");
        style->CrossArea = QStringLiteral("2:2,3:2");
        report.SetStyle(std::move(style));
        report.Style().ValidateBands();
    }
};

// The display texts of every generated page, a line's cells joined by single spaces.
inline std::vector<QStringList> GeneratedPages(TZrReport &report)
{
    report.Prepare();
    std::vector<QStringList> pages;
    for (int p = 0; p < report.PageCount(); ++p) {
        TZrReport page;
        report.ReadPage(p, page);
        QStringList lines;
        for (const TZrReportLine *line : page.Lines()) {
            QStringList cells;
            for (const TZrReportCell *cell : line->Cells())
                cells << cell->GetDisplayText();
            lines << cells.join(QLatin1Char(' '));
        }
        pages.push_back(lines);
    }
    return pages;
}
