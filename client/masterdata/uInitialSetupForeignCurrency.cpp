/*
 * A modal window with the currencies in one grid and the selected currency's rates for one year in
 * another, each row keeping its id in hidden column 3. ShowCurrencyList checks the
 * foreign-currency option, then calls SetUpGrids before LoadCurrencies. Loading currencies selects
 * row 0 and loads its rates; a later row or year change reloads rates. The buttons open the
 * currency or rate dialog, or delete, and then reload from the server.
 */
#include "uInitialSetupForeignCurrency.h"

#include "CurrencyProcedures.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uInitialForeignCurrencyData.h"
#include "uInitialSetupRateForeignCurrency.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 20;

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Every grid starts with one row and four columns, the fourth an unlabelled hidden id column. It
// is read-only with single whole-row selection.
QTableWidget *Grid(QWidget *parent, const QStringList &headers, const QList<int> &widths)
{
    auto *grid = new QTableWidget(1, 4, parent);
    grid->setHorizontalHeaderLabels(headers + QStringList{QString()});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->setColumnHidden(3, true); // the row's id
    return grid;
}

} // namespace

TFrmSetWaiBi::TFrmSetWaiBi(QWidget *parent)
    : TfrmBaseEditForm(parent), QDS_Waibi(new TQueryDataSet(this)), QDS_WaibiRate(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("外币设置"));
    SG_Waibi = Grid(this, {QStringLiteral("序号"), QStringLiteral("币种"), QStringLiteral("符号")}, {40, 75, 95});
    SG_WaibiRate = Grid(this, {QStringLiteral("序号"), QStringLiteral("会计期间"), QStringLiteral("期末汇率")}, {40, 75, 95});
    // Text typed into a rate cell only becomes the rate dialog's starting value.
    SG_WaibiRate->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    YearEdit = new QSpinBox(this);
    YearEdit->setRange(0, 9999); // out-of-range years are answered by the year message
    Butt_Add = new QPushButton(QStringLiteral("增加(&A)"), this);
    Butt_Update = new QPushButton(QStringLiteral("修改(&U)"), this);
    Butt_Delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    Butt_Save = new QPushButton(QStringLiteral("修改汇率(&R)"), this);
    Butt_Exit = new QPushButton(QStringLiteral("退出(&X)"), this);

    auto *currencies = new QGroupBox(QStringLiteral("外币种类设置"), this);
    (new QVBoxLayout(currencies))->addWidget(SG_Waibi);
    auto *rates = new QGroupBox(QStringLiteral("外币汇率设置"), this);
    auto *rateLayout = new QGridLayout(rates);
    rateLayout->addWidget(new QLabel(QStringLiteral("汇率年份："), rates), 0, 0);
    rateLayout->addWidget(YearEdit, 0, 1);
    rateLayout->addWidget(SG_WaibiRate, 1, 0, 1, 3);
    auto *layout = new QGridLayout(this);
    layout->addWidget(currencies, 0, 0, 1, 2);
    layout->addWidget(rates, 0, 2, 1, 3);
    int col = 0;
    for (QPushButton *b : {Butt_Add, Butt_Update, Butt_Delete, Butt_Save, Butt_Exit})
        layout->addWidget(b, 1, col++);

    SG_Waibi->installEventFilter(this);
    SG_WaibiRate->installEventFilter(this);
    connect(Butt_Add, &QPushButton::clicked, this, &TFrmSetWaiBi::Butt_AddClick);
    connect(Butt_Update, &QPushButton::clicked, this, &TFrmSetWaiBi::Butt_UpdateClick);
    connect(Butt_Delete, &QPushButton::clicked, this, &TFrmSetWaiBi::Butt_DeleteClick);
    connect(Butt_Save, &QPushButton::clicked, this, &TFrmSetWaiBi::Butt_SaveClick);
    connect(Butt_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Only a change of row reloads rates; moving between columns of the same row does not.
    connect(SG_Waibi, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            LoadCurrentRates();
    });
    connect(SG_WaibiRate, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Butt_Save->isEnabled())
            Butt_SaveClick();
    });
    FormCreate();
}

void TFrmSetWaiBi::SetUpGrids()
{
    // LoadRates fills no more rows than this, so any further rate rows from the server are not
    // shown.
    SG_WaibiRate->setRowCount(13 - 1); // thirteen lines with the heading
    // Falls back to today when there is no data module or its working date is invalid.
    const QDate working = DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate();
    // Setting the year must not fire a rate load before the currencies are loaded.
    const QSignalBlocker quiet(YearEdit);
    YearEdit->setValue((working.isValid() ? working : QDate::currentDate()).year());
    connect(YearEdit, &QSpinBox::valueChanged, this, [this] { LoadCurrentRates(); }, Qt::UniqueConnection);
}

// Returns empty text when there is no current row (row -1) or the cell has no item.
QString TFrmSetWaiBi::Cell(const QTableWidget *grid, int row, int col) const
{
    const QTableWidgetItem *item = row >= 0 ? grid->item(row, col) : nullptr;
    return item ? item->text() : QString();
}

// Every cell gets a new item. All are read-only except column 2 of the rate grid, and the currency
// grid's first three columns are centred.
void TFrmSetWaiBi::SetRow(QTableWidget *grid, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        if (c != 2 || grid != SG_WaibiRate)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c < 3 && grid == SG_Waibi)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, c, item);
    }
}

// Returns 0 when there is no current row or the id cell is empty; LoadCurrentRates treats 0 as no
// currency.
int TFrmSetWaiBi::CurrentForeignId() const
{
    return Cell(SG_Waibi, SG_Waibi->currentRow(), 3).toInt();
}

// Signals are blocked while refilling, so the per-row fill and the selection of row 0 fire no rate
// loads; the rates are loaded once, explicitly. One blank row remains when there are no
// currencies, and the rate grid is then cleared. Returns false on a refused call or a failed rate
// load.
bool TFrmSetWaiBi::LoadCurrencies()
{
    const QSignalBlocker quiet(SG_Waibi);
    SG_Waibi->clearContents();
    SG_Waibi->setRowCount(1);
    CallCurrencies(*QDS_Waibi, u'R', 0, QString(), QString(), TProcedureMode::Open);
    if (!CurrencyCallTaken(*QDS_Waibi))
        return false;
    int row = 0;
    for (QDS_Waibi->First(); !QDS_Waibi->Eof(); QDS_Waibi->Next(), ++row) {
        SG_Waibi->setRowCount(row + 1);
        SetRow(SG_Waibi, row,
               {QString::number(row + 1), QDS_Waibi->FieldByName(QStringLiteral("ShortName")).AsString(),
                QDS_Waibi->FieldByName(QStringLiteral("Flat")).AsString(),
                QDS_Waibi->FieldByName(QStringLiteral("ForeignId")).AsString()});
    }
    QDS_Waibi->Close();
    if (row == 0) {
        SG_WaibiRate->clearContents();
        return true;
    }
    SG_Waibi->setCurrentCell(0, 0);
    return LoadRates(Cell(SG_Waibi, 0, 3).toInt(), YearEdit->text(), Cell(SG_Waibi, 0, 1));
}

// The year must be 1900 to 2100; for example, 1899 shows the message and leaves the rate grid as
// it was. An empty year offers a template: OK inserts it with 'I' and reads it again with 'R',
// while cancel returns false with the grid cleared.
bool TFrmSetWaiBi::LoadRates(int foreignId, const QString &year, const QString &name)
{
    const int yearNumber = year.toInt();
    if (yearNumber < 1900 || yearNumber > 2100) {
        Hint(QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！"));
        return false;
    }
    // Cleared before the call, so a refused read leaves an empty grid rather than another
    // currency's rates.
    SG_WaibiRate->clearContents();
    const auto rates = [&](QChar mode, TProcedureMode run) {
        CallCurrencyRates(*QDS_WaibiRate, mode, 0, foreignId, year, Decimal(), run);
        return CurrencyCallTaken(*QDS_WaibiRate);
    };
    if (!rates(u'R', TProcedureMode::Open))
        return false;
    if (QDS_WaibiRate->IsEmpty()) {
        const QString question = QStringLiteral("系统还没有") + name + year + QStringLiteral("年的汇率数据！") + QStringLiteral("\r") +
                                 QStringLiteral("如果您需要添加汇率模板，请按[确定]按钮。") + QStringLiteral("\r") +
                                 QStringLiteral("如果您不需要添加汇率模板，请按[取消]按钮。");
        if (ShowMessageForm(QStringLiteral("提示"), question, QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) !=
            QLatin1String("myok"))
            return false;
        if (!rates(u'I', TProcedureMode::Execute) || !rates(u'R', TProcedureMode::Open))
            return false;
    }
    int row = 0;
    for (QDS_WaibiRate->First(); !QDS_WaibiRate->Eof() && row < SG_WaibiRate->rowCount(); QDS_WaibiRate->Next(), ++row)
        SetRow(SG_WaibiRate, row,
               {QString::number(row + 1), QDS_WaibiRate->FieldByName(QStringLiteral("Period")).AsString() + QStringLiteral("月"),
                QDS_WaibiRate->FieldByName(QStringLiteral("RateStr")).AsString(),
                QDS_WaibiRate->FieldByName(QStringLiteral("SelfID")).AsString()});
    QDS_WaibiRate->Close();
    return true;
}

// Nothing is loaded for the blank row or an id of 0.
void TFrmSetWaiBi::LoadCurrentRates()
{
    const int row = SG_Waibi->currentRow();
    if (CurrentForeignId() != 0)
        LoadRates(CurrentForeignId(), YearEdit->text(), Cell(SG_Waibi, row, 1));
}

void TFrmSetWaiBi::Butt_AddClick()
{
    // Reloads whatever the dialog returned, which puts the selection back on row 0.
    EditCurrency(QLatin1Char('I'), 0, QString(), QString(), this);
    LoadCurrencies();
}

void TFrmSetWaiBi::Butt_UpdateClick()
{
    const int row = SG_Waibi->currentRow();
    // The blank placeholder row has no number in column 0, so this catches an empty list.
    if (Cell(SG_Waibi, row, 0).isEmpty()) {
        Hint(QStringLiteral("没有需要您修改的外币币种数据！"));
        return;
    }
    EditCurrency(QLatin1Char('U'), CurrentForeignId(), Cell(SG_Waibi, row, 1), Cell(SG_Waibi, row, 2), this);
    // LoadCurrencies leaves row 0 selected with signals blocked; selecting the old row here, when
    // it is not row 0, fires currentCellChanged and reloads its rates.
    if (LoadCurrencies() && row < SG_Waibi->rowCount())
        SG_Waibi->setCurrentCell(row, 0);
}

void TFrmSetWaiBi::Butt_DeleteClick()
{
    if (Cell(SG_Waibi, SG_Waibi->currentRow(), 0).isEmpty()) {
        Hint(QStringLiteral("没有需要您删除的外币币种数据！"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return;
    CallCurrencies(*QDS_Waibi, u'D', CurrentForeignId(), QString(), QString(), TProcedureMode::Execute);
    // The list is reloaded only when the server took the deletion.
    if (CurrencyCallTaken(*QDS_Waibi))
        LoadCurrencies();
}

// Opens the rate dialog with the period, rate id, currency name and symbol, year and the rate
// cell's text, which may be text typed into the cell. It then reloads the year and returns the
// cursor to the same rate cell.
void TFrmSetWaiBi::Butt_SaveClick()
{
    const int rateRow = SG_WaibiRate->currentRow();
    if (Cell(SG_WaibiRate, rateRow, 0).isEmpty()) {
        Hint(QStringLiteral("没有需要您修改的外币汇率数据！"));
        return;
    }
    const int row = SG_Waibi->currentRow();
    EditCurrencyRate(Cell(SG_WaibiRate, rateRow, 1), Cell(SG_WaibiRate, rateRow, 3).toInt(), Cell(SG_Waibi, row, 1),
                     Cell(SG_Waibi, row, 2), YearEdit->text(), Cell(SG_WaibiRate, rateRow, 2), this);
    LoadRates(CurrentForeignId(), YearEdit->text(), Cell(SG_Waibi, row, 1));
    SG_WaibiRate->setCurrentCell(rateRow, 2);
}

bool TFrmSetWaiBi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the currency grid opens the change dialog, and on the rate grid the rate dialog
        // when saving is enabled; anything else goes to the base form.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == SG_Waibi)
                Butt_UpdateClick();
            else if (watched == SG_WaibiRate && Butt_Save->isEnabled())
                Butt_SaveClick();
            else
                return TfrmBaseEditForm::eventFilter(watched, event);
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowCurrencyList(QWidget *parent)
{
    if (!GetSysOption(SetOption::ForeignCurrency)) {
        Hint(QStringLiteral("系统设置中还没有设置使用外币功能！"));
        return;
    }
    TFrmSetWaiBi window(parent);
    window.SetUpGrids();
    // The window is not shown when the currency list cannot be read or its first rates fail to
    // load.
    if (window.LoadCurrencies())
        window.exec();
}
