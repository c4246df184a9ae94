/*
 * Turns the rows of an Excel sheet into unit records and saves them in runs through a caller-given
 * function. ReadUnitSheet finds each known header in the first row and copies every non-blank
 * following row into a TImportedUnit through the field pointers of kColumns. ImportUnits reads the
 * whole sheet before saving anything, then reports each unit whose result code is negative.
 */
#include "UnitSheetImport.h"

#include "ResultCodes.h"
#include "wawXlsReader.h"

namespace {

// The header texts of the sheet and where each goes.
struct Column {
    const char16_t *header;
    QString TImportedUnit::*field;
};
const Column kColumns[] = {
    {u"单位全名", &TImportedUnit::longName},     {u"单位简名", &TImportedUnit::shortName},
    {u"单位编号", &TImportedUnit::codeName},     {u"单位电话", &TImportedUnit::telephone},
    {u"地址", &TImportedUnit::address},          {u"邮编", &TImportedUnit::postalCode},
    {u"联系人", &TImportedUnit::linkman},        {u"税号", &TImportedUnit::taxNumber},
    {u"开户行和账号", &TImportedUnit::bankAccount}, {u"单位传真号", &TImportedUnit::faxes},
    {u"备注", &TImportedUnit::memo},
};
constexpr char16_t kTypeHeader[] = u"单位类型";

int unitType(const QString &text)
{
    // The customer text must match exactly, including the full-width space between its two
    // characters; any other text, or a blank cell, gives 0.
    if (text == QStringView(u"客\u3000户"))
        return 1;
    if (text == QStringView(u"供应商"))
        return 2;
    return 0;
}

} // namespace

bool ReadUnitSheet(const QByteArray &workbook, QList<TImportedUnit> &units, QString &error)
{
    units.clear();
    TwawXlsReader reader;
    std::vector<QStringList> rows;
    if (!reader.Load(workbook) || !reader.ReadSheet(QStringLiteral("Sheet1"), rows)) {
        error = reader.Error();
        return false;
    }
    if (rows.empty() || rows.front().isEmpty()) {
        error = QStringLiteral("工作表“Sheet1”的第一行没有列名");
        return false;
    }
    const QStringList &headers = rows.front();
    // Header cells are trimmed before comparing, so stray spaces still match; with a repeated
    // header the leftmost column wins, and -1 means absent.
    auto columnOf = [&headers](QStringView header) {
        for (int c = 0; c < headers.size(); ++c)
            if (headers.at(c).trimmed() == header)
                return c;
        return -1;
    };
    bool known = false;
    std::vector<int> at;
    for (const Column &column : kColumns) {
        at.push_back(columnOf(column.header));
        // The sheet is accepted when at least one kColumns header is present; the type column
        // alone does not count. at keeps kColumns' order, with -1 for each absent header.
        known = known || at.back() >= 0;
    }
    const int typeAt = columnOf(kTypeHeader);
    if (!known) {
        error = QStringLiteral("工作表“Sheet1”的第一行没有可以识别的列名（如“单位全名”）");
        return false;
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        if (std::all_of(cells.begin(), cells.end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue; // a row left blank between the data
        TImportedUnit unit;
        // r counts from the header row at 0, so the first data row, r = 1, is reported as sheet
        // row 2.
        unit.sheetRow = int(r) + 1;
        for (size_t c = 0; c < std::size(kColumns); ++c)
            if (at[c] >= 0)
                unit.*kColumns[c].field = cells.value(at[c]);
        unit.isClient = typeAt >= 0 ? unitType(cells.value(typeAt)) : 0;
        units.append(unit);
    }
    return true;
}

QString SaveUnitRefusalText(int code)
{
    switch (code) {
    case resultcode::kCardPosted: return QStringLiteral("此记录已经过账，不能再分类！");
    case resultcode::kCardSameBarcode: return QStringLiteral("商品条码相同！");
    case resultcode::kCardSameRecord: return QStringLiteral("数据库中已经有相同的记录！");
    case resultcode::kCardNoParent: return QStringLiteral("父亲ID号不存在！");
    case resultcode::kCardStillOwed: return QStringLiteral("此记录还有库存数量或草稿中有数据，不能再分类！");
    case resultcode::kCardFailed: return QStringLiteral("数据库操作失败！");
    default: return QStringLiteral("保存失败（代码%1）！").arg(code);
    }
}

TUnitImportReport ImportUnits(const QByteArray &workbook, const TUnitBatchSave &save)
{
    TUnitImportReport report;
    QList<TImportedUnit> units;
    if (!ReadUnitSheet(workbook, units, report.error))
        return report;
    // mid stops at the end of the list, so 1203 units go as runs of 500, 500 and 203.
    for (qsizetype first = 0; first < units.size(); first += kUnitImportBatch) {
        const QList<TImportedUnit> run = units.mid(first, kUnitImportBatch);
        const QList<int> codes = save(run);
        for (qsizetype i = 0; i < run.size(); ++i) {
            // A position the callback gave no code for defaults to -1, so a short result list
            // marks the remaining units refused.
            const int code = codes.value(i, -1);
            const TImportedUnit &unit = run[i];
            if (code >= 0)
                ++report.saved;
            else
                report.refusals.append(QStringLiteral("第%1行（%2）：%3")
                                           .arg(unit.sheetRow)
                                           .arg(unit.longName.isEmpty() ? unit.codeName : unit.longName,
                                                SaveUnitRefusalText(code)));
        }
    }
    return report;
}
