/*
 * Prints a subject's ledger pages as a modal dialog. It loads the subject's stored print settings
 * from the server into Record and shows them as labels. The user can pick another subject or edit
 * and store the settings. Preparing fills Pool_Grid in two steps: the subject's voucher rows are
 * fetched and turned into book rows with an opening balance, then they are cut into pages. Print
 * stays blocked until Prepared is set, and only a successful prepare sets it. The five-item
 * progress list records which steps have run, and the print menu receives a one-row master
 * dataset.
 */
#include "uAtypePrint.h"

#include "BookCalls.h"
#include "BookCommon.h"
#include "BookPrintRows.h"
#include "ClientDataSet.h"
#include "PrintButton.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uAtypePrintConfig.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog's own title, put back by the after-print handler.
const QString kCaption = QStringLiteral("账表打印框");
// Marks a group of controls that stays out of the print.
constexpr int kNotPrinted = 100;
// A count of items from the top of the progress list, so it covers the settings, reading and query
// ticks.
constexpr int kNotPrepared = 3;   // progress items that a change of the settings unticks

// Puts the negating prefix before the text when the flag is off, so Switch(false, "打印见次页行") gives
// "不打印见次页行".
QString Switch(bool on, const char *text)
{
    return (on ? QString() : QStringLiteral("不")) + QString::fromUtf8(text);
}

} // namespace

// Resets only the eight print flags and counts to a default-constructed record's values. The
// subject fields and TotalPages keep what they held, so a subject with no stored settings still
// shows its own name.
void SetDefaultPrintConfig(TAtypePrintRecord &Record)
{
    const TAtypePrintRecord defaults;
    Record.PRINTBEFOREPAGE = defaults.PRINTBEFOREPAGE;
    Record.PRINTNEXTPAGE = defaults.PRINTNEXTPAGE;
    Record.PRINTBEFORETOTAL = defaults.PRINTBEFORETOTAL;
    Record.PRINTNEXTTOTAL = defaults.PRINTNEXTTOTAL;
    Record.PRINTMONTHNEWPAGE = defaults.PRINTMONTHNEWPAGE;
    Record.PRINTALLYEAR = defaults.PRINTALLYEAR;
    Record.PRINTPAGEROWCOUNT = defaults.PRINTPAGEROWCOUNT;
    Record.PRINTPAGECOUNT = defaults.PRINTPAGECOUNT;
}

// Record is copied, so the caller's record is never changed. The labels start empty and
// ShowPrintConfig fills them.
TAtypePrintForm::TAtypePrintForm(QChar Kind, const TAtypePrintRecord &Record, QWidget *parent)
    : TfrmBaseEditForm(parent), Record(Record), m_kind(Kind)
{
    setWindowTitle(kCaption);
    // The customize hint without a close hint leaves no close button, so the dialog is left
    // through Cancel, which rejects it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *toolbar = new QToolBar(this);
    tbPrint = toolbar->addAction(QStringLiteral("打印"));
    tbPrint->setObjectName(QStringLiteral("tbPrint"));

    auto *subjectCaption = new QLabel(QStringLiteral("会计科目"), this);
    subjectCaption->setObjectName(QStringLiteral("lblSubjectCaption"));
    edSubject = new QLineEdit(this);
    edSubject->setObjectName(QStringLiteral("edSubject"));
    // Read-only display: the subject changes only through the select button.
    edSubject->setEnabled(false);
    subjectCaption->setBuddy(edSubject);

    auto *settings = new QGroupBox(QStringLiteral("打印配置"), this);
    settings->setProperty("Tag", kNotPrinted);
    auto *grid = new QGridLayout(settings);
    // Nine labels fill five rows per column: i = 7 lands at row 7 % 5 = 2, column 7 / 5 = 1.
    QLabel **labels[] = {&lblNextPage, &lblNextTotal, &lblBeforePage, &lblBeforeTotal, &lblMonthNewPage,
                         &lblAllYear,  &lblRowCount,  &lblPageCount,  &lblTotalPages};
    for (int i = 0; i < 9; ++i) {
        *labels[i] = new QLabel(settings);
        grid->addWidget(*labels[i], i % 5, i / 5);
    }
    lbxProgress = new QListWidget(settings);
    // Item 2, the database query, is the one PrepareData ticks on success and btnConfigClick
    // tests.
    for (const char *step : {"进行打印配置", "读取打印配置", "进行数据库查询", "对打印表格进行排列", "重排完毕，进行打印"}) {
        auto *item = new QListWidgetItem(QString::fromUtf8(step), lbxProgress);
        // Without the enabled flag, and with the list disabled, the user cannot tick these; only
        // the code does.
        item->setFlags(Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lbxProgress->setEnabled(false);
    lbxProgress->setMaximumHeight(110);
    grid->addWidget(lbxProgress, 0, 2, 5, 1);
    auto *pages = new QGroupBox(QStringLiteral("本次打印的起始页和终止页"), settings);
    auto *pagesRow = new QHBoxLayout(pages);
    edStartPage = new QSpinBox(pages);
    edEndPage = new QSpinBox(pages);
    // The page boxes only display the range PaginateBook sets.
    for (QSpinBox *box : {edStartPage, edEndPage}) {
        box->setRange(0, 99999);
        box->setEnabled(false);
    }
    pagesRow->addWidget(edStartPage);
    pagesRow->addWidget(new QLabel(QStringLiteral("到"), pages));
    pagesRow->addWidget(edEndPage);
    grid->addWidget(pages, 0, 3, 2, 1);
    btnSelect = new QPushButton(QStringLiteral("选择科目(&S)"), settings);
    btnConfig = new QPushButton(QStringLiteral("配置"), settings);
    btnPrepare = new QPushButton(QStringLiteral("准备数据(&R)"), settings);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), settings);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnSelect, btnConfig, btnPrepare, btnCancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 3, 3, 1);

    Pool_Grid = new TStringExGrid(this);
    Pool_Grid->setObjectName(QStringLiteral("Pool_Grid"));
    Pool_Grid->setProperty("Hint", QStringLiteral("明细数据"));
    Pool_Grid->SetReadOnly(true);
    Pool_Grid->PrintFixCols = 0;   // the date prints too
    // Calling the book builder with no vouchers yields just its title row, so the grid's columns
    // always match what PrepareBookRows and PaginateBook later produce.
    const QStringList titles = ::PrepareBookRows({}, Decimal(), QString()).front();
    Pool_Grid->SetColCount(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) {
        TGridCol *col = Pool_Grid->GridCols()[c];
        col->SetCaption(titles[c]);
        col->ColName = titles[c];
        // Columns 3, 4 and 6 of those titles are shown and typed as currency.
        if (c == 3 || c == 4 || c == 6) {
            col->SetControlType(ctCurrency);
            col->SetDataTypePro(dpCurrency);
        }
    }
    // Row 0 holds the titles and row 1 is one empty data row.
    Pool_Grid->SetRowCount(2);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(toolbar);
    auto *subjectRow = new QHBoxLayout;
    subjectRow->addWidget(subjectCaption);
    subjectRow->addWidget(edSubject, 1);
    layout->addLayout(subjectRow);
    layout->addWidget(settings);
    layout->addWidget(Pool_Grid, 1);

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    // With no data module the menu gets no connection.
    PrintPopupMenu->SotcketConnet = DataModule1 ? DataModule1->ComConnect : nullptr;
    PrintPopupMenu->OnBeforePrint = [this](TPrintPopupMenu &menu, bool &can) { PrintPopupMenuBeforePrint(menu, can); };
    PrintPopupMenu->OnAfterPrint = [this](TPrintPopupMenu &, bool) { PrintPopupMenuAfterPrint(); };

    connect(tbPrint, &QAction::triggered, this, &TAtypePrintForm::tbPrintClick);
    connect(btnSelect, &QPushButton::clicked, this, &TAtypePrintForm::btnSelectClick);
    connect(btnConfig, &QPushButton::clicked, this, &TAtypePrintForm::btnConfigClick);
    connect(btnPrepare, &QPushButton::clicked, this, &TAtypePrintForm::btnPrepareClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 600);
    FormCreate();
}

TAtypePrintForm::~TAtypePrintForm() = default;

QString TAtypePrintForm::PrintStyleCaption() const
{
    return m_kind == u'C' ? QStringLiteral("现金日记账账页") : QStringLiteral("明细分类账账页");
}

bool TAtypePrintForm::ReadPrintConfig()
{
    SetDefaultPrintConfig(Record);
    int result = -1;
    try {
        result = PrepareAuxPrintRows(u'R', Record);
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("提示信息"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        return false;
    }
    if (result == resultcode::kNoSuchRow)
        return true;
    // kOperationFailed gets its own message here. Any other code that CheckResultCode rejects
    // returns false without one from this method.
    if (result == resultcode::kOperationFailed || !CheckResultCode(result)) {
        if (result == resultcode::kOperationFailed)
            ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据库操作失败，或查询不到相应的数据！"),
                            QStringLiteral("myok"), QString(), QString());
        return false;
    }
    // Reads the settings row from the QueryProvider on the shared connection once the read call
    // has succeeded.
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.Open();
    const auto text = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)).AsString(); };
    const auto flag = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)).AsBoolean(); };
    // If several rows come back, the last one's values stay. With none, Record keeps the defaults
    // set above.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        Record.CodeName = text("CodeName");
        Record.LongName = text("LongName");
        Record.SelfID = text("AccountID");
        Record.Direction = text("Direction");
        Record.PRINTNEXTPAGE = flag("PRINTNEXTPAGE");
        Record.PRINTNEXTTOTAL = flag("PRINTNEXTTOTAL");
        Record.PRINTBEFOREPAGE = flag("PRINTBEFOREPAGE");
        Record.PRINTBEFORETOTAL = flag("PRINTBEFORETOTAL");
        Record.PRINTMONTHNEWPAGE = flag("PRINTMONTHNEWPAGE");
        Record.PRINTALLYEAR = flag("PRINTALLYEAR");
        Record.PRINTPAGEROWCOUNT = rows.FieldByName(QStringLiteral("PRINTPAGEROWCOUNT")).AsInteger();
        Record.PRINTPAGECOUNT = rows.FieldByName(QStringLiteral("PRINTPAGECOUNT")).AsInteger();
    }
    return true;
}

void TAtypePrintForm::ShowPrintConfig()
{
    // The subject's code and long name form both the edit text and the window title, which
    // tbPrintClick later saves and restores.
    edSubject->setText(Record.CodeName + Record.LongName);
    setWindowTitle(edSubject->text());
    lblNextPage->setText(Switch(Record.PRINTNEXTPAGE, "打印见次页行"));
    lblNextTotal->setText(Switch(Record.PRINTNEXTTOTAL, "打印见次页合计"));
    lblBeforePage->setText(Switch(Record.PRINTBEFOREPAGE, "打印承前页行"));
    lblBeforeTotal->setText(Switch(Record.PRINTBEFORETOTAL, "打印承前页合计"));
    lblMonthNewPage->setText(Record.PRINTMONTHNEWPAGE ? QStringLiteral("每月报表使用新的一页")
                                                      : QStringLiteral("每月报表不使用新的一页"));
    lblAllYear->setText(Switch(Record.PRINTALLYEAR, "打印全年的报表"));
    lblRowCount->setText(QStringLiteral("每页打印的行数：") + QString::number(Record.PRINTPAGEROWCOUNT));
    lblPageCount->setText(QStringLiteral("已经打印的页数：") + QString::number(Record.PRINTPAGECOUNT));
    lblTotalPages->setText(QStringLiteral("账表的总页数：") + QString::number(Record.TotalPages));
}

// Sets the first Count items, capped at the list size, so passing count() covers every step.
void TAtypePrintForm::TickProgress(int Count, bool On)
{
    for (int i = 0; i < Count && i < lbxProgress->count(); ++i)
        lbxProgress->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
}

void TAtypePrintForm::btnSelectClick()
{
    TAccBase chosen;
    // A cancelled selection changes nothing.
    if (!SelectSubject(u'Q', QString(), u'0', chosen, false))
        return;
    Record.SelfID = chosen.SelfID;
    Record.CodeName = chosen.CodeName;
    Record.LongName = chosen.LongName;
    // Because ReadPrintConfig resets the settings before reading, a failed read still leaves the
    // new subject showing default settings.
    ReadPrintConfig();
    ShowPrintConfig();
    // The pages prepared belong to the subject before.
    Prepared = false;
    TickProgress(lbxProgress->count(), false);
}

void TAtypePrintForm::btnConfigClick()
{
    // EditPrintConfig edits Record in place; the 'W' call stores it, and the re-read shows what
    // was stored.
    if (!EditPrintConfig(Record))
        return;
    int result = -1;
    try {
        result = PrepareAuxPrintRows(u'W', Record);
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("提示信息"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        return;
    }
    if (!CheckResultCode(result) || !ReadPrintConfig())
        return;
    ShowPrintConfig();
    // Ticked item 2 means rows were already prepared under the old settings, so the first three
    // ticks are cleared and the user is told to prepare again.
    if (lbxProgress->item(2)->checkState() == Qt::Checked) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("您已经更改了打印的配置，请重新准备数据！"),
                        QStringLiteral("myok"), QString(), QString());
        TickProgress(kNotPrepared, false);
    }
}

void TAtypePrintForm::btnPrepareClick()
{
    // Cleared first so a failing step leaves printing blocked. PaginateBook runs only when
    // PrepareData succeeded.
    Prepared = false;
    Prepared = PrepareData() && PaginateBook();
}

bool TAtypePrintForm::PrepareData()
{
    // Select, prepare and cancel stay disabled while the query runs and are enabled again whatever
    // its outcome.
    for (QPushButton *b : {btnSelect, btnPrepare, btnCancel})
        b->setEnabled(false);
    // The settings and reading ticks are set on start and taken back if the query fails.
    TickProgress(2, true);
    const bool ok = PrepareBookRows(QStringLiteral("A"), Record.SelfID);
    if (ok)
        lbxProgress->item(2)->setCheckState(Qt::Checked);
    else
        TickProgress(2, false);
    for (QPushButton *b : {btnSelect, btnPrepare, btnCancel})
        b->setEnabled(true);
    return ok;
}

// Fills the grid with the subject's book rows fetched in the given mode. It returns false when no
// dataset comes back, leaving the header and one cleared row.
bool TAtypePrintForm::PrepareBookRows(const QString &Mode, const QString &SubjectID)
{
    // Cut back before the query so a failure shows no rows from an earlier subject.
    Pool_Grid->SetRowCount(2);
    Pool_Grid->ClearRow(1);
    const std::unique_ptr<TClientDataSet> found = OpenAuxPrintData(Mode, SubjectID);
    if (!found)
        return false;
    TClientDataSet &rows = *found;
    std::vector<TBookVoucherRow> vouchers;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto text = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)).AsString(); };
        vouchers.push_back({text("DATE"), text("NUMBER"), text("COMMENT"), text("Abolish"),
                            rows.FieldByName(QStringLiteral("PERIOD")).AsInteger(),
                            FieldExact(rows, QStringLiteral("DEBITTOTAL")), FieldExact(rows, QStringLiteral("LENDTOTAL"))});
    }
    // The balance before the year's first period: a date inside the year would count that
    // day's vouchers into the opening as well as into the rows.
    const Decimal opening =
        ReadOpeningFigures(SubjectID, DayBeforePeriod(1), false).Balance;
    // The opening balance and the subject's direction go into the builder along with the voucher
    // rows.
    const TBookRows book = ::PrepareBookRows(vouchers, opening, Record.Direction);
    Pool_Grid->SetRowCount(int(book.size()));
    // Row 0 of the built book is the title row, already in the column captions, so copying starts
    // at row 1.
    for (int r = 1; r < int(book.size()); ++r)
        Pool_Grid->SetRowCells(r, book[r]);
    return true;
}

// Rebuilds a table from the grid, taking row 0 from the column names. The page builder cuts it
// with the rows-per-page, total and month-break settings, and PageCount afterwards becomes the end
// page. It always returns true.
bool TAtypePrintForm::PaginateBook()
{
    TBookRows source;
    for (int r = 0; r < Pool_Grid->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < Pool_Grid->ColCount(); ++c)
            row << (r == 0 ? Pool_Grid->GridCols()[c]->ColName : Pool_Grid->Cells(c, r));
        source.push_back(row);
    }
    TBookPageSettings settings;
    settings.RowsPerPage = Record.PRINTPAGEROWCOUNT;
    settings.NextTotal = Record.PRINTNEXTTOTAL;
    settings.BeforeTotal = Record.PRINTBEFORETOTAL;
    settings.MonthNewPage = Record.PRINTMONTHNEWPAGE;
    const TBookRows pages = ::PaginateBook(source, settings, PageCount);
    Pool_Grid->SetRowCount(int(pages.size()));
    for (int r = 1; r < int(pages.size()); ++r) {
        QStringList row = pages[r];
        // The print leaves out rows without text: a page's empty last line keeps a blank.
        if (row.join(QString()).isEmpty())
            row[2] = QStringLiteral("　");
        Pool_Grid->SetRowCells(r, row);
    }
    // The print breaks its pages where the arrangement does.
    Pool_Grid->setProperty("PrintRowsPerPage", qMax(MinimumPageRows(settings.BeforeTotal), settings.RowsPerPage));
    edStartPage->setValue(1);
    edEndPage->setValue(PageCount);
    // All five ticks mark the book as ready to print.
    TickProgress(lbxProgress->count(), true);
    return true;
}

void TAtypePrintForm::tbPrintClick()
{
    // Prepared is set only by a prepare whose query and arrangement both succeeded.
    if (!Prepared) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("请先准备数据！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    // The menu lists the styles kept under the style's name.
    const QString caption = windowTitle();
    setWindowTitle(PrintStyleCaption());
    QPoint at = mapToGlobal(QPoint(0, 0));
    // The menu opens under the print button when the toolbar shows one, and at the window's
    // top-left otherwise.
    if (auto *toolbar = qobject_cast<QToolBar *>(tbPrint->parent()))
        if (QWidget *button = toolbar->widgetForAction(tbPrint))
            at = button->mapToGlobal(button->rect().bottomLeft());
    PrintPopupMenu->exec(at);
    // Restored only if the title is still the style caption; once the after-print handler has run,
    // it shows the dialog caption instead.
    if (windowTitle() == PrintStyleCaption())
        setWindowTitle(caption);
}

void TAtypePrintForm::PrintPopupMenuBeforePrint(TPrintPopupMenu &Sender, bool &CanPrint)
{
    setWindowTitle(PrintStyleCaption());
    CanPrint = true;
    // Held in a member so the dataset outlives this call while the menu prints; each print
    // replaces the one before.
    m_masterData.reset(CreateMemDataSet({{QStringLiteral("制单日期"), ftString, 30}, {QStringLiteral("会计科目"), ftString, 30}}));
    m_masterData->setObjectName(QStringLiteral("主项数据"));
    m_masterData->Append();
    // Today's date, in yyyy-MM-dd form, and the subject text make up the single master row the
    // print reads under "主项数据".
    m_masterData->FieldByName(QStringLiteral("制单日期")).SetValue(QDate::currentDate().toString(Qt::ISODate));
    m_masterData->FieldByName(QStringLiteral("会计科目")).SetValue(edSubject->text());
    m_masterData->Post();
    Sender.PrintDataSets = {{QStringLiteral("主项数据"), m_masterData.get()}};
}

void TAtypePrintForm::PrintPopupMenuAfterPrint()
{
    setWindowTitle(kCaption);
}

void ShowBookPrint(QChar Kind, const TAtypePrintRecord &Record)
{
    // The wait cursor covers only the settings read; it is restored before the modal loop starts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TAtypePrintForm form(Kind, Record);
    form.ReadPrintConfig();
    form.ShowPrintConfig();
    QApplication::restoreOverrideCursor();
    form.exec();
}
