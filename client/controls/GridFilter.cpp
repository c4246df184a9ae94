/*
 * Filters a string grid's data rows by up to twenty conditions, each naming a column by caption,
 * and provides the dialog that edits them. On the first filter the grid copies its data rows, and
 * its linked grid's, into FKeptRows. Every later filter or restore rewrites the visible rows from
 * that copy through ApplyRows, after TakeBackShownRows has copied back whatever was typed into the
 * filtered view. ApplyFilter checks the conditions in order: a "并且" join narrows the result to the
 * rows taken so far, and any other join adds rows from those not yet taken. Each condition is
 * prepared once as a TConditionTest, which normalises text, reads amounts and dates in
 * ten-thousandths and, for "包含", also tries pinyin initials.
 */
#include "GridFilter.h"

#include "GridSort.h"
#include "NumberRoutines.h"
#include "PinYinInitials.h"
#include "StringExGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
const QString kAnd = QStringLiteral("并且");
const QString kOr = QStringLiteral("或者");
const QString kContains = QStringLiteral("包含");
const QString kNotContains = QStringLiteral("不包含");

// Latin letters in capitals and every blank taken out, into `out`.
void Normalise(QStringView text, QString &out)
{
    // Filling a caller's string lets TConditionTest refill its one FCell for every cell it tests.
    out.resize(0);
    for (QChar c : text) {
        // Only the ASCII space is dropped; tabs and full-width spaces stay.
        if (c == QLatin1Char(' '))
            continue;
        // Only ASCII a to z are raised, by 32, e.g. 'a' (0x61) becomes 'A' (0x41); full-width
        // letters and other letters stay as they are.
        out.append(c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c);
    }
}

QString Normalised(QStringView text)
{
    QString out;
    Normalise(text, out);
    return out;
}

bool HasHanzi(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= pinyin_detail::kFirstCode && c.unicode() <= pinyin_detail::kLastCode)
            return true;
    return false;
}

// The number a condition compares, in ten-thousandths: a date column's text as a date
// (false when it is none), any other column's as an amount (0 when it is none).
bool ConditionNumber(TDataTypePro kind, const QString &text, qint64 &number)
{
    double v = 0;
    if (kind == dpDateTime || kind == dpDate) {
        if (!(kind == dpDateTime ? ReadDateTimeText(text, v) : ReadDateText(text, v)))
            return false;
    } else {
        // Amounts are rounded to four places, then scaled by 10000 and rounded to an integer, so
        // 12.5 becomes 125000 and equal amounts compare exactly rather than as doubles. The clamp
        // keeps llround inside qint64.
        v = RoundTo(TextToFloatOrZero(text), 4);
    }
    // Ten-thousandths of amounts beyond any ledger still fit in 64 bits.
    number = std::llround(std::clamp(v * 10000, -9.0e18, 9.0e18));
    return true;
}

// One condition, prepared once and tested against many cells.
class TConditionTest {
public:
    // FTrimOnly applies to date-time columns: their text keeps its blanks and case, because
    // removing blanks would drop the blank between the date and the time. FValue's initializer
    // reads FTrimOnly, which works only because FTrimOnly is declared before it.
    TConditionTest(TDataTypePro kind, const QString &op, const QString &value)
        : FKind(kind), FOp(op), FEmpty(value.isEmpty()), FTrimOnly(kind == dpDateTime),
          FValue(FTrimOnly ? value.trimmed() : Normalised(value))
    {
        double amount = 0;
        // "=" compares as text when the value does not read as a number, so a code such as ABC
        // must match exactly instead of going through ConditionNumber, where it would read as 0.
        FTextEqual = op == QLatin1String("=") && !TextToFloat(FValue, amount);
        // When FValueRead is false, for example a value that is not a date in a date column, every
        // numeric comparison in Match fails.
        FValueRead = ConditionNumber(kind, FValue, FNumber);
    }

    bool Match(QStringView cellText)
    {
        // An empty value passes every cell, even an empty one, before any other check.
        if (FEmpty)
            return true;
        if (cellText.isEmpty())
            return false;
        if (FTrimOnly)
            FCell = cellText.trimmed().toString();
        else
            Normalise(cellText, FCell);
        // Contains and not-contains are plain substring tests on the normalised text; only
        // contains also tries the pinyin initials.
        if (FOp == kContains)
            return FCell.contains(FValue) || InitialsContain();
        if (FOp == kNotContains)
            return !FCell.contains(FValue);
        if (FTextEqual)
            return FCell == FValue;
        qint64 a = 0;
        // The cell is read the same way as the value; in a date column, a cell that is not a date
        // fails here.
        if (!FValueRead || !ConditionNumber(FKind, FCell, a))
            return false;
        const qint64 b = FNumber;
        if (FOp == QLatin1String("=")) return a == b;
        if (FOp == QLatin1String("<>")) return a != b;
        if (FOp == QLatin1String(">=")) return a >= b;
        if (FOp == QLatin1String(">")) return a > b;
        if (FOp == QLatin1String("<=")) return a <= b;
        if (FOp == QLatin1String("<")) return a < b;
        // An operator that is not in the list, the empty one included, fails every non-empty cell.
        return false;
    }

private:
    bool InitialsContain() const
    {
        if (!HasHanzi(FCell))
            return false;  // without Chinese characters the initials are the text itself
        // All pinyin variants are joined by newlines so that one contains call checks them all; a
        // match that spans two variants would need the value to hold a newline.
        return Normalised(GetPinYinVariants(FCell).join(QLatin1Char('\n'))).contains(FValue);
    }

    TDataTypePro FKind;
    QString FOp;
    // FEmpty looks at the raw value, so a value made only of spaces is not empty, yet it
    // normalises to an empty FValue, which every non-empty cell contains.
    bool FEmpty, FTrimOnly;
    QString FValue;
    bool FTextEqual = false, FValueRead = false;
    qint64 FNumber = 0;
    QString FCell;  // the cell being tested, normalised
};
} // namespace

bool FilterMatch(TDataTypePro kind, const QString &op, const QString &cell, const QString &value)
{
    // Prepares a test for a single cell; ApplyFilter instead prepares one test per condition and
    // uses it for every row.
    return TConditionTest(kind, op, value).Match(cell);
}

// ---- dialog ----------------------------------------------------------------------------------------

TfrmGridFilter::TfrmGridFilter(const QStringList &captions, const TFilterConditions &conditions, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("表格过滤"));
    auto *layout = new QVBoxLayout(this);
    auto *area = new QScrollArea;
    auto *rows = new QWidget;
    rows->setAutoFillBackground(true);
    rows->setStyleSheet(QStringLiteral("background: white"));
    auto *grid = new QGridLayout(rows);
    grid->setSpacing(1);
    const char *const heads[] = {"关系", "字段名称", "操作符", "内容"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c])), 0, c);
    const QStringList joins{QString(), kAnd, kOr};
    const QStringList ops{QString(), kContains, kNotContains, QStringLiteral("="), QStringLiteral("<>"),
                          QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral("<")};
    // The leading empty entry is index 0 and marks an unused row; ApplyFilter skips any condition
    // whose caption is empty.
    QStringList fields{QString()};
    fields += captions;
    for (int i = 0; i < kFilterConditionCount; ++i) {
        TConditionRow &r = ConditionRows[static_cast<size_t>(i)];
        auto combo = [&](const QStringList &items) {
            auto *c = new QComboBox;  // not editable: only the listed words
            c->addItems(items);
            return c;
        };
        r.Join = combo(joins);
        // The first row's join can't be edited.
        r.Join->setEnabled(i > 0);
        r.Caption = combo(fields);
        r.Operator = combo(ops);
        r.Value = new QLineEdit;
        grid->addWidget(r.Join, i + 1, 0);
        grid->addWidget(r.Caption, i + 1, 1);
        grid->addWidget(r.Operator, i + 1, 2);
        grid->addWidget(r.Value, i + 1, 3);
        const TFilterCondition &c = conditions[static_cast<size_t>(i)];
        // A saved word that is not in the list gives indexOf -1, which falls back to the empty
        // entry.
        r.Join->setCurrentIndex(std::max<int>(0, static_cast<int>(joins.indexOf(c.Join))));
        r.Caption->setCurrentIndex(std::max<int>(0, static_cast<int>(fields.indexOf(c.Caption))));
        r.Operator->setCurrentIndex(std::max<int>(0, static_cast<int>(ops.indexOf(c.Operator))));
        r.Value->setText(c.Value);
    }
    area->setWidget(rows);
    area->setWidgetResizable(true);
    area->setMinimumSize(520, 360);
    layout->addWidget(area);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *clear = new QPushButton(QStringLiteral("清空"));
    ok->setObjectName(QStringLiteral("btnOk"));
    clear->setObjectName(QStringLiteral("btnClear"));
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &TfrmGridFilter::ClearConditions);
}

TFilterConditions TfrmGridFilter::Conditions() const
{
    // An untouched row reads back as empty strings, which ApplyFilter and AnyValue both treat as
    // unused.
    TFilterConditions out;
    for (size_t i = 0; i < out.size(); ++i) {
        const TConditionRow &r = ConditionRows[i];
        out[i] = TFilterCondition{r.Join->currentText(), r.Caption->currentText(), r.Operator->currentText(),
                                  r.Value->text()};
    }
    return out;
}

void TfrmGridFilter::ClearConditions()
{
    for (TConditionRow &r : ConditionRows) {
        r.Join->setCurrentIndex(0);
        r.Caption->setCurrentIndex(0);
        r.Operator->setCurrentIndex(0);
        r.Value->clear();
    }
}

namespace {
bool AnyValue(const TFilterConditions &conditions)
{
    // Only values count: a row that has a caption and an operator but no value does not make a
    // filter.
    return std::any_of(conditions.begin(), conditions.end(),
                       [](const TFilterCondition &c) { return !c.Value.isEmpty(); });
}
} // namespace

void ShowGridFilter(TStringExGrid &grid, TFilterConditions &conditions, bool quick)
{
    if (!quick) {
        QStringList captions;
        // The captions start after the fixed columns, the same columns that FilterGrid's prepared
        // conditions begin from.
        for (int i = grid.FixedCols(); i < grid.ColCount() && i < grid.GridCols().Count(); ++i)
            captions.append(grid.GridCols()[i]->Caption());
        TfrmGridFilter dialog(captions, conditions, grid.window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        conditions = dialog.Conditions();
    }
    // When no condition holds a value, the kept rows go back to their own places instead of a
    // filter that would show every row.
    if (AnyValue(conditions))
        grid.ApplyFilter(conditions);
    else
        grid.RestoreKeptRows();
}

// ---- the grid ---------------------------------------------------------------------------------------

void TStringExGrid::KeepRows()
{
    // Row 0 is the header and is never kept. Kept index k holds grid row k + 1 as it was when
    // copied, and Row records that row for RestoreKeptRows.
    FKeptRows.clear();
    FKeptRows.reserve(static_cast<size_t>(std::max(RowCount() - 1, 0)));
    for (int r = 1; r < RowCount(); ++r)
        FKeptRows.push_back(TKeptRow{r, CopyRow(r), FLinkGrid ? FLinkGrid->CopyRow(r) : TRowCopy()});
}

void TStringExGrid::FilterGrid(bool quick, const QString &text)
{
    // Only an unfiltered grid is copied: a filtered grid shows a subset, and copying it would lose
    // the rows that are hidden.
    if (FUnfiltered)
        KeepRows();
    // A quick filter always replaces the conditions. A dialog filter keeps the previous ones
    // unless the grid is unfiltered, in which case it gets new ones prepared here.
    if (quick || FUnfiltered) {
        FilterConditions = TFilterConditions();
        // A quick filter with no text leaves every condition empty, and that ends in restoring the
        // kept rows.
        if (!quick || !text.isEmpty()) {
            const int last = std::min(ColCount() - 1, 20);
            // Conditions are prepared for display positions from the first non-fixed column up to
            // 20, at most twenty of them; e.g. with one fixed column and thirty columns, positions
            // 1 to 20. Quick conditions are joined with or, so the text may appear in any column,
            // while the dialog's are joined with and.
            for (int pos = FixedCols(), i = 0; pos <= last && i < kFilterConditionCount; ++pos, ++i) {
                const QString caption = pos < GridCols().Count() ? GridCols()[pos]->Caption() : QString();
                FilterConditions[static_cast<size_t>(i)] =
                    TFilterCondition{i == 0 ? QString() : (quick ? kOr : kAnd), caption, kContains, text};
            }
        }
    }
    ShowGridFilter(*this, FilterConditions, quick);
    // With no value in any condition the grid counts as unfiltered again, so the next filter
    // copies the rows afresh.
    FUnfiltered = !AnyValue(FilterConditions);
}

void TStringExGrid::ApplyFilter(const TFilterConditions &conditions)
{
    const size_t kept = FKeptRows.size();
    // pool holds the kept indices left to test and out the ones taken; inPool marks which pool
    // entries are still untaken, so an or condition never takes a row twice.
    std::vector<int> pool(kept), out;
    for (size_t i = 0; i < kept; ++i)
        pool[i] = static_cast<int>(i);
    std::vector<char> inPool(kept, 1);
    for (const TFilterCondition &c : conditions) {
        if (c.Caption.isEmpty())
            continue;  // an unused condition row
        int pos = -1;
        for (int i = 0; i < GridCols().Count() && i < ColCount() && pos < 0; ++i)
            if (GridCols()[i]->Caption().compare(c.Caption, Qt::CaseInsensitive) == 0)
                pos = i;
        if (c.Join == kAnd) {
            // Narrow: the rows taken so far are the only ones left to test.
            pool = std::move(out);
            out.clear();
            std::fill(inPool.begin(), inPool.end(), 0);
            for (int k : pool)
                inPool[static_cast<size_t>(k)] = 1;
        }
        if (pos < 0)
            continue;
        TConditionTest test(GridCols()[pos]->DataTypePro(), c.Operator, c.Value);
        // Kept rows are read by the column's ColIndex, not by its display position pos.
        const int key = GridCols()[pos]->ColIndex;
        for (int k : pool) {
            const TKeptRow &row = FKeptRows[static_cast<size_t>(k)];
            // Kept rows with no cells are skipped, so empty rows never pass a filter, not even a
            // condition with an empty value.
            if (!inPool[static_cast<size_t>(k)] || row.Own.Cells.empty())
                continue;
            if (test.Match(TextIn(row.Own, key))) {
                out.push_back(k);
                inPool[static_cast<size_t>(k)] = 0;
            }
        }
    }
    // Rows are shown in the order they were taken, which under or joins means grouped by the
    // condition that took them rather than in kept order.
    ApplyRows(out, false);
}

void TStringExGrid::RestoreKeptRows()
{
    std::vector<int> all(FKeptRows.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    // With toOwnPlaces each row goes back to the row it was copied from, and FShownKept stays
    // unset.
    ApplyRows(all, true);
}

// What was typed while a filter showed its rows goes back to the kept rows, so that the next
// filter, or none, starts from it: each shown row to the kept row it came from, and rows typed
// into below them to kept rows that were empty.
void TStringExGrid::TakeBackShownRows()
{
    if (!FShownKept)
        return;
    // exchange clears FShownKept first, so a second call before the next filter does nothing.
    const std::vector<int> shown = *std::exchange(FShownKept, std::nullopt);
    std::vector<char> taken(FKeptRows.size(), 0);
    const auto takeBack = [this, &taken](int from, size_t k) {
        FKeptRows[k].Own = CopyRow(from);
        if (FLinkGrid)
            FKeptRows[k].Link = FLinkGrid->CopyRow(from);
        taken[k] = 1;
    };
    for (size_t i = 0; i < shown.size(); ++i)
        takeBack(1 + static_cast<int>(i), static_cast<size_t>(shown[i]));
    size_t spare = 0;
    // Rows typed below the shown ones go to kept rows that are empty and not yet taken, lowest
    // index first; e.g. with kept rows 0 and 2 empty, the first typed row goes to 0 and the next
    // to 2.
    for (int r = 1 + static_cast<int>(shown.size()); r < RowCount(); ++r) {
        if (CopyRow(r).Cells.empty())
            continue;
        while (spare < FKeptRows.size() && (taken[spare] || !FKeptRows[spare].Own.Cells.empty()))
            ++spare;
        if (spare == FKeptRows.size())
            return;   // no empty row left to hold it
        takeBack(r, spare);
    }
}

// Empties the data rows (and the companion's) and writes the kept rows given, in order
// from row 1 on, or each back to its own place.
void TStringExGrid::ApplyRows(const std::vector<int> &kept, bool toOwnPlaces)
{
    // Updates stay off while the grid is cleared and refilled, so the viewport never paints the
    // empty grid in between.
    viewport()->setUpdatesEnabled(false);
    // Must run before ClearGrid, because it reads the rows that the last filter showed.
    TakeBackShownRows();
    ClearGrid();
    if (FLinkGrid && !FOwnsLinkGrid)
        FLinkGrid->ClearGrid();
    std::vector<int> shown;
    for (size_t i = 0; i < kept.size(); ++i) {
        const TKeptRow &row = FKeptRows[static_cast<size_t>(kept[i])];
        const int to = toOwnPlaces ? row.Row : 1 + static_cast<int>(i);
        // A kept row whose place lies beyond the current row count is left out of this view and
        // out of shown, so it is never taken back from a different row.
        if (to >= RowCount())
            continue;
        PutRow(to, row.Own);
        if (FLinkGrid)
            FLinkGrid->PutRow(to, row.Link);
        shown.push_back(kept[i]);
    }
    if (!toOwnPlaces)
        FShownKept = std::move(shown);
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    if (FLinkGrid)
        FLinkGrid->viewport()->update();
}
