#pragma once
// A list report of 明细数据 (单号, 金额, 备注) for generation and printing tests: report
// head, page head, one detail line, page foot with the page total, report foot with the
// grand total.

#include "ReportFixture.h"
#include "ZrReportClass.h"
#include "ZrStyle.h"

#include <QBuffer>
#include <memory>

struct ListReport
{
    TZrMemoryDataSet detail{QStringLiteral("明细数据")};
    TZrReport report;

    explicit ListReport(int records)
    {
        std::vector<std::tuple<int, QVariant, QString>> rows;
        for (int i = 1; i <= records; ++i)
            rows.emplace_back(i, QVariant(i * 10), QStringLiteral("备注%1").arg(i));
        FillDetail(detail, rows);
        report.DataSets().AddDataSet(QStringLiteral("明细数据"), &detail);
        report.NewTable(3, 5);
        const QStringList texts[5] = {
            {QStringLiteral("销售清单"), QString(), QString()},
            {QStringLiteral("单号"), QStringLiteral("金额"), QStringLiteral("备注")},
            {QStringLiteral("'明细数据.单号"), QStringLiteral("=明细数据.金额"), QStringLiteral("'明细数据.备注")},
            {QStringLiteral("本页小计"), QStringLiteral("=sum(明细数据, 明细数据.金额)"), QStringLiteral("=页码#")},
            {QStringLiteral("总计"), QStringLiteral("=sum(明细数据, 明细数据.金额)"), QString()},
        };
        for (int l = 0; l < 5; ++l)
            for (int c = 0; c < 3; ++c)
                report.GetCell(l, c)->SetSourceText(texts[l][c]);
        report.RelayoutAll();
        auto style = std::make_unique<TZrStylerList>(&report);
        for (int band = 0; band < 5; ++band)
            style->SetLineField(band, band);
        style->DataName = QStringLiteral("明细数据");
        report.SetStyle(std::move(style));
        report.Style().ValidateBands();
    }

    TZrStylerList &Style() { return static_cast<TZrStylerList &>(report.Style()); }

    // The generated page read back.
    std::unique_ptr<TZrReport> Page(int index)
    {
        auto page = std::make_unique<TZrReport>();
        report.ReadPage(index, *page);
        return page;
    }
    // The texts of a page's column (its cells' display texts, line by line).
    QStringList Column(int pageIndex, int column)
    {
        QStringList texts;
        auto page = Page(pageIndex);
        for (const TZrReportLine *line : page->Lines())
            if (const TZrReportCell *cell = line->Cell(column))
                texts << cell->GetDisplayText();
        return texts;
    }
};
