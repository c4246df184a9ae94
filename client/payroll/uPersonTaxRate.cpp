/*
 * Loads the threshold and the bracket rows into a six-column grid, keeping both the values
 * (m_loaded) and the texts first shown for them (m_shown) so that a save can tell untouched cells
 * from edited ones. Saving rebuilds tab-separated bracket lines from the grid, checks a parsed
 * copy with the table's own problem tests, and sends the threshold text and the lines to the
 * server. The calculator taxes a typed amount with m_loaded, not with the grid as edited, and
 * writes its working back into edtTax. LoadTable must run before the window is shown, as
 * ShowPersonTaxRate does.
 */
#include "uPersonTaxRate.h"

#include "PayrollAmount.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "WireClient.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace {

// Grid column order: RowNo is read-only numbering and RawRate is hidden. Cell lists are indexed
// from Min, so Max is cells[1] and RawRate is cells[4].
enum Column { RowNo, Min, Max, Rate, Deduction, RawRate };

// The grid shows at least this many rows, however few brackets are loaded.
constexpr int kMinRows = 12;
// Shown as the last bracket's maximum when its stored maximum is zero; BracketLines turns it back
// into "0".
const QString kUnlimited = QStringLiteral("+∞");

// Text that does not read as a wage amount becomes a default-constructed Decimal instead of
// failing the load.
Decimal ReadCell(const QString &text)
{
    return ReadWageAmount(text).value_or(Decimal());
}

// The rate as typed, "10%" or "10" (blank 0), as the fraction the table keeps.
std::optional<Decimal> RateOfCell(QString text)
{
    // Example: " 12.5% " trims to "12.5%", loses the sign and goes to FractionOfPercent as "12.5";
    // an empty cell or a lone "%" goes as "0".
    text = text.trimmed();
    if (text.endsWith(u'%'))
        text.chop(1);
    return FractionOfPercent(text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed());
}

// Scales the stored fraction by 100, formats it as a wage amount and appends a percent sign.
QString PercentText(const Decimal &fraction)
{
    return WageAmountText(fraction * Decimal(100, 0)) + u'%';
}

} // namespace

TfrmPersonTaxRate::TfrmPersonTaxRate(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("个人所得税税率"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    edtTotal = new QLineEdit(this);
    edtTotal->setAlignment(Qt::AlignRight);
    auto *totalLabel = new QLabel(QStringLiteral("起征金额(&T)"), this);
    totalLabel->setBuddy(edtTotal);
    top->addWidget(totalLabel);
    top->addWidget(edtTotal);
    top->addStretch();
    layout->addLayout(top);
    MainGrid = new QTableWidget(kMinRows, 6, this);
    MainGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("最小值(>)"), QStringLiteral("最大值(<=)"),
                                         QStringLiteral("税率"), QStringLiteral("速算扣除数"), QString()});
    MainGrid->verticalHeader()->hide();
    MainGrid->setColumnWidth(RowNo, 50);
    for (int col = Min; col <= Deduction; ++col)
        MainGrid->setColumnWidth(col, 120);
    // The hidden column carries b.Rate.toString(), the rate unformatted, beside the percentage
    // shown.
    MainGrid->setColumnHidden(RawRate, true);
    // The last shown column reaches the edge: no blank header past it reads as a sixth column.
    MainGrid->horizontalHeader()->setSectionResizeMode(Deduction, QHeaderView::Stretch);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(MainGrid);
    layout->addWidget(new QLabel(QStringLiteral("最高一级的最大值填“+∞”或留空；清空最小值即删除该级。"), this));
    auto *calculator = new QHBoxLayout;
    edtTax = new QLineEdit(this);
    edtTax->setPlaceholderText(QStringLiteral("输入工资薪金，按回车计算个人所得税"));
    auto *taxLabel = new QLabel(QStringLiteral("计算器(&A)"), this);
    taxLabel->setBuddy(edtTax);
    btnCal = new QPushButton(QStringLiteral("计算(&C)"), this);
    calculator->addWidget(taxLabel);
    calculator->addWidget(edtTax, 1);
    calculator->addWidget(btnCal);
    layout->addLayout(calculator);
    auto *buttons = new QHBoxLayout;
    bbSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    // With no auto-default button, Enter in the line edits reaches eventFilter, which runs the
    // calculator, instead of pressing 计算, 保存 or 退出.
    for (QPushButton *b : {btnCal, bbSave, btnExit})
        b->setAutoDefault(false);
    edtTax->installEventFilter(this);
    edtTotal->installEventFilter(this);
    connect(btnCal, &QPushButton::clicked, this, &TfrmPersonTaxRate::btnCalClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmPersonTaxRate::bbSaveClick);
    // Rejecting makes ShowPersonTaxRate return false.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

void TfrmPersonTaxRate::LoadTable()
{
    // Reset first so that a second load does not append to the brackets or texts of the first.
    m_loaded = {};
    m_shown.clear();
    m_loaded.Threshold = ReadCell(SetState::TaxThresholdText());
    edtTotal->setText(WageAmountText(m_loaded.Threshold));
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    // Ordered by minimum, so grid row i is bracket i and m_shown stays aligned with
    // m_loaded.Brackets; if the query fails, the grid opens with no brackets.
    if (OpenSqlIntoDataSet(QStringLiteral("select Id, Min, Max, Rate, Tax from AAAAAIO order by Min, Id"), rows)) {
        for (rows->First(); !rows->Eof(); rows->Next())
            m_loaded.Brackets.append({ReadCell(rows->FieldByName(QStringLiteral("Min")).AsString()),
                                      ReadCell(rows->FieldByName(QStringLiteral("Max")).AsString()),
                                      ReadCell(rows->FieldByName(QStringLiteral("Rate")).AsString()),
                                      ReadCell(rows->FieldByName(QStringLiteral("Tax")).AsString())});
        rows->Close();
    }
    MainGrid->clearContents();
    // Three spare rows below the last bracket, never fewer than kMinRows: 7 brackets give 12 rows,
    // 10 brackets give 13.
    MainGrid->setRowCount(std::max<int>(kMinRows, int(m_loaded.Brackets.size()) + 3));
    for (int row = 0; row < MainGrid->rowCount(); ++row) {
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        MainGrid->setItem(row, RowNo, number);
        // Five empty texts for Min through RawRate; rows past the brackets keep them.
        QStringList cells(RawRate - RowNo);   // the rows below the table wait empty
        if (row < m_loaded.Brackets.size()) {
            const TTaxBracket &b = m_loaded.Brackets[row];
            // Only the last bracket's zero maximum reads as unlimited; a zero maximum on any other
            // row shows as an amount.
            const bool last = row + 1 == m_loaded.Brackets.size();
            cells = {WageAmountText(b.Min), last && b.Max.isZero() ? kUnlimited : WageAmountText(b.Max), PercentText(b.Rate),
                     WageAmountText(b.QuickDeduction), b.Rate.toString()};
            // The first four texts, Min to Deduction, exactly as shown; BracketLines compares the
            // grid against them.
            m_shown.append(cells.mid(0, Deduction - Min + 1));
        }
        for (int col = Min; col <= RawRate; ++col) {
            auto *cell = new QTableWidgetItem(cells[col - Min]);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MainGrid->setItem(row, col, cell);
        }
    }
    MainGrid->setCurrentCell(0, Min);
}

void TfrmPersonTaxRate::btnCalClick()
{
    // The text left by the last calculation ends with its amount in brackets.
    QString typed = edtTax->text();
    // "个人所得税: 0.00  [3000.00]" becomes "3000.00", so pressing Enter again recomputes the same
    // amount. Text without a closing bracket at its end is read whole.
    if (const qsizetype open = typed.lastIndexOf(u'['); open >= 0 && typed.endsWith(u']'))
        typed = typed.mid(open + 1, typed.size() - open - 2);
    const std::optional<Decimal> amount = ReadWageAmount(typed);
    if (!amount) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入工资薪金的金额。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        edtTax->setFocus();
        edtTax->selectAll();
        return;
    }
    // Uses the table and threshold as loaded; edits in the grid or in edtTotal are not used here.
    const Decimal tax = m_loaded.CalcIncomeTax(*amount);
    // The bracket is looked up by taxable income (amount less threshold) only to show its rate and
    // quick deduction in the working.
    const TTaxBracket *bracket = m_loaded.FindBracket(*amount - m_loaded.Threshold);
    // A zero tax, or an income outside every bracket, shows just the tax. Otherwise the full
    // working is shown, with the amount repeated in brackets at the end for the next calculation.
    if (tax.isZero() || !bracket)
        edtTax->setText(QStringLiteral("个人所得税: %1  [%2]").arg(WageAmountText(tax), WageAmountText(*amount)));
    else
        edtTax->setText(QStringLiteral("个人所得税:((%1-%2)×%3)-%4=%5  [%1]")
                            .arg(WageAmountText(*amount), WageAmountText(m_loaded.Threshold), PercentText(bracket->Rate),
                                 WageAmountText(bracket->QuickDeduction), WageAmountText(tax)));
    // Selecting everything lets the next typed amount replace the working.
    edtTax->setFocus();
    edtTax->selectAll();
}

QString TfrmPersonTaxRate::BracketLines() const
{
    // Missing items read as empty, so spare rows that were never touched are skipped.
    const auto text = [this](int row, int col) {
        const QTableWidgetItem *cell = MainGrid->item(row, col);
        return cell ? cell->text().trimmed() : QString();
    };
    QStringList lines;
    for (int row = 0; row < MainGrid->rowCount(); ++row) {
        // An empty minimum drops the row. Later rows keep their own index, so the comparison with
        // m_shown stays by grid row.
        if (text(row, Min).isEmpty())
            continue;
        const QString max = text(row, Max) == kUnlimited ? QStringLiteral("0") : text(row, Max);
        // A rate that is no number goes as typed, for the server to say so.
        const std::optional<Decimal> rate = RateOfCell(text(row, Rate));
        QStringList cells{text(row, Min), max, rate ? rate->toString() : text(row, Rate), text(row, Deduction)};
        // Only rows that held a loaded bracket have shown texts to compare. A cell whose text is
        // untouched sends the stored value, so an unedited rate goes back as the stored fraction
        // rather than being re-read from its percentage.
        if (row < m_shown.size()) {
            const TTaxBracket &stored = m_loaded.Brackets[row];
            const Decimal values[] = {stored.Min, stored.Max, stored.Rate, stored.QuickDeduction};
            for (int col = Min; col <= Deduction; ++col)
                if (text(row, col) == m_shown[row][col - Min])
                    cells[col - Min] = values[col - Min].toString();
        }
        // Cells are joined by tabs and brackets by newlines, in the order min, max, rate, quick
        // deduction.
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

void TfrmPersonTaxRate::bbSaveClick()
{
    // A parsed copy serves only the local checks, and a cell that does not parse counts as a
    // default Decimal here. The quick-deduction check runs only when the table has no other
    // problem, and any answer but 是 stops the save.
    TIncomeTaxTable sent;
    for (const QString &line : BracketLines().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        std::array<Decimal, 4> values;
        for (int i = 0; i < 4; ++i)
            values[i] = Decimal::parse(cells.value(i)).value_or(Decimal());
        sent.Brackets.append({values[0], values[1], values[2], values[3]});
    }
    // A table the server refuses is refused first, with its reason.
    if (const QString problem = sent.Problem().isEmpty() ? sent.QuickDeductionProblem() : QString(); !problem.isEmpty()
        && ShowMessageForm(QStringLiteral("提示"), problem + QStringLiteral("\r是否仍然保存？"), QStringLiteral("myyesno"),
                           QStringLiteral("initiatcancel"), QStringLiteral("question"))
               != QLatin1String("myok"))
        return;
    QString reason;
    try {
        int result = -1;
        // BracketLines is built again from the grid; the threshold goes as typed, trimmed.
        DataModule1->GetAppServer().SaveIncomeTaxTable(edtTotal->text().trimmed(), BracketLines(), result);
        // Zero is success. A non-zero result without an exception falls through to the failure
        // message with an empty reason.
        if (result == 0) {
            ShowMessageForm(QStringLiteral("提示"), QStringLiteral("个人所得税设置保存成功！"), QStringLiteral("myok"), QString(),
                            QStringLiteral("info"));
            accept();
            return;
        }
    } catch (const wire::ServerError &e) {
        reason = e.text();
    }
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("税率表没有保存，原来的税率表不变。\n%1").arg(reason),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

bool TfrmPersonTaxRate::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in either box runs the calculator, which uses the loaded threshold, not the one typed
    // in edtTotal.
    if ((watched == edtTax || watched == edtTotal) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnCalClick();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool ShowPersonTaxRate(QWidget *parent)
{
    // Modal on the stack; LoadTable fills it before exec.
    TfrmPersonTaxRate window(parent);
    window.LoadTable();
    return window.exec() == QDialog::Accepted;
}
