/*
 * Lets the operator set the dates of the twelve accounting periods and the opening period until
 * the books are opened. Grid rows 1 to 12 hold one period each, with its start, end and day count,
 * filled from the PeriodStartDates and PeriodEndDates arrays that LoadPeriodTable refills. Leaving
 * a cell runs CheckCell, which validates the edit and lets Recalculate chain the later periods on
 * from it. Saving sends each row with mode U and then stores the opening period; automatic
 * creation deletes the periods with mode D and rebuilds the defaults.
 */
#include "uAccCustomMonth.h"

#include "AccountingPeriods.h"
#include "NumberRoutines.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QDate ReadDate(const QString &text)
{
    // Text that IsInvalidDateText rejects, or text that is not an ISO date, gives an invalid
    // QDate, which the callers treat as no date.
    return IsInvalidDateText(text.trimmed()) ? QDate() : QDate::fromString(text.trimmed(), Qt::ISODate);
}

void ShowError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// One request of the dialog; the result code, or -1 when the server raised an error.
int PeriodRequest(int month, const QString &start, const QString &end, const QString &mode)
{
    int result = -1;
    try {
        DataModule1->GetAppServer().CustomPeriodRequest(month, start, end, mode, result);
    } catch (const std::exception &) {
        result = -1;
    }
    return result;
}

} // namespace

TfrmAccCustomMonth::TfrmAccCustomMonth(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("用户自定义期间号"));
    resize(470, 470);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择开账期号："), this));
    cbx1 = new QComboBox(this);
    cbx1->setObjectName(QStringLiteral("cbx1"));
    for (int i = 1; i <= 12; ++i)
        cbx1->addItem(QString::number(i));
    top->addWidget(cbx1);
    top->addStretch(1);
    bbAutCreate = new QPushButton(QStringLiteral("自动生成"), this);
    bbAutCreate->setObjectName(QStringLiteral("bbAutCreate"));
    top->addWidget(bbAutCreate);
    layout->addLayout(top);

    GridMain = new TStringExGrid(this);
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->SetColCount(4);
    // Thirteen rows: row 0 carries the headings and rows 1 to 12 the periods, which is why every
    // loop here runs from 1 to 12.
    GridMain->SetRowCount(13);
    const QStringList heads{QStringLiteral("期间号"), QStringLiteral("起始日期"), QStringLiteral("结账日期"),
                            QStringLiteral("天数")};
    for (int c = 0; c < 4; ++c)
        GridMain->GridCols()[c]->SetCaption(heads[c]);
    GridMain->GridCols()[colEnd]->SetControlType(ctDate);
    GridMain->GridCols()[colPeriod]->SetReadOnly(true);
    GridMain->GridCols()[colStart]->SetReadOnly(true);
    GridMain->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing | goTabs);
    GridMain->setMinimumHeight(300);
    layout->addWidget(GridMain, 1);

    auto *hint = new QGroupBox(QStringLiteral("提示"), this);
    auto *hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(new QLabel(QStringLiteral("在这里你可以自已定义会计期间的日期段。"), hint));
    hintLayout->addWidget(new QLabel(QStringLiteral("你可以修改结账日期或天数来调整期间的日期段。"), hint));
    layout->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbYes = new QPushButton(QStringLiteral("确   定"), this);
    bbExit = new QPushButton(QStringLiteral("退   出"), this);
    buttons->addWidget(bbYes);
    buttons->addWidget(bbExit);
    layout->addLayout(buttons);

    connect(bbYes, &QPushButton::clicked, this, &TfrmAccCustomMonth::bbYesClick);
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbAutCreate, &QPushButton::clicked, this, &TfrmAccCustomMonth::bbAutCreateClick);
    // The check runs on the current cell, the one being left, not the target; refusing the
    // selection keeps focus on it.
    GridMain->OnSelectCell = [this](int, int, bool &canSelect) {
        if (!CheckCell(GridMain->Col(), GridMain->Row()))
            canSelect = false;
    };
}

void TfrmAccCustomMonth::FormCreate()
{
    TfrmBaseEditForm::FormCreate();
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    m_saved = false;
    m_booksOpened = SetState::BooksOpened();
    const int opening = SetState::OpenPeriod();
    cbx1->setCurrentIndex(opening >= 1 && opening <= 12 ? opening - 1 : 0);
    // Once the books are opened, everything except exit is disabled, and bbYesClick refuses a save
    // as well.
    for (QWidget *w : std::initializer_list<QWidget *>{bbYes, bbAutCreate, cbx1, GridMain})
        w->setEnabled(!m_booksOpened);
    // The viewport can still be narrow before layout, hence the 420 fallback: (420 - 50) / 3 - 2
    // gives 121 pixels for each of the three other columns.
    const int width = GridMain->viewport()->width() > 200 ? GridMain->viewport()->width() : 420;
    GridMain->SetColWidths(colPeriod, 50);
    for (int c = colStart; c <= colDays; ++c)
        GridMain->SetColWidths(c, (width - 50) / 3 - 2);
    EnsureDefaultPeriods();
    ShowRows();
}

void TfrmAccCustomMonth::ShowRows()
{
    // Start dates are cleared first, so a period that LoadPeriodTable leaves unfilled shows empty
    // instead of an old date.
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    LoadPeriodTable();
    for (int r = 1; r <= 12; ++r) {
        GridMain->SetCells(colPeriod, r, QString::number(r));
        GridMain->SetCells(colStart, r, PeriodStartDates[r]);
        GridMain->SetCells(colEnd, r, PeriodEndDates[r]);
        const QDate start = ReadDate(PeriodStartDates[r]), end = ReadDate(PeriodEndDates[r]);
        // Days count both ends: a start on day 1 and an end on day 31 give 31; missing dates, or
        // an end before the start, show 1.
        const qint64 days = start.isValid() && end.isValid() ? start.daysTo(end) + 1 : 1;
        GridMain->SetCells(colDays, r, QString::number(days < 1 ? 1 : days));
    }
}

void TfrmAccCustomMonth::Recalculate(int row, bool byEnd)
{
    for (int r = row; r <= 12; ++r) {
        const QDate start = ReadDate(GridMain->Cells(colStart, r));
        // The chain stops at the first row without a valid start and leaves that row and the rows
        // after it as they were.
        if (!start.isValid())
            return;
        // Only the edited row may take its days from its end date. Each later row keeps its count
        // and gets a new end: a start on day 31 with 30 days ends on day 60, and the next row
        // starts on day 61.
        if (r == row && byEnd) {
            const QDate end = ReadDate(GridMain->Cells(colEnd, r));
            GridMain->SetCells(colDays, r, QString::number(start.daysTo(end) + 1));
        } else {
            const int days = qMax(1, StrToIntLead(GridMain->Cells(colDays, r)));
            GridMain->SetCells(colEnd, r, DateText(start.addDays(days - 1)));
        }
        if (r < 12)
            GridMain->SetCells(colStart, r + 1, DateText(ReadDate(GridMain->Cells(colEnd, r)).addDays(1)));
    }
}

bool TfrmAccCustomMonth::CheckCell(int col, int row)
{
    // m_checking makes a call that arrives while another is running, for instance during the
    // message window or the cell rewrites, pass at once.
    if (m_checking || row < 1 || row > 12)
        return true;
    m_checking = true;
    if (GridMain->EditorMode())
        GridMain->UpdateText();
    bool ok = true;
    if (col == colEnd || (col == colStart && row == 1)) {
        const QString text = GridMain->Cells(col, row).trimmed();
        if (IsInvalidDateText(text) || text.size() != 10) {
            ShowError(QStringLiteral("请输入正确的日期。"));
            ok = false;
        } else if (col == colEnd && text < GridMain->Cells(colStart, row).trimmed()) {
            const QDate start = ReadDate(GridMain->Cells(colStart, row));
            const int days = qMax(1, StrToIntLead(GridMain->Cells(colDays, row)));
            GridMain->SetCells(colEnd, row, DateText(start.addDays(days - 1)));
            ok = false;
        } else {
            Recalculate(row, true);
        }
    } else if (col == colDays) {
        const int days = StrToIntLead(GridMain->Cells(colDays, row));
        if (days <= 0) {
            ShowError(QStringLiteral("请输入正确的天数。"));
            ok = false;
        } else {
            // The number read is written back, so the cell holds exactly the count the chain uses.
            GridMain->SetCells(colDays, row, QString::number(days));
            Recalculate(row, false);
        }
    }
    m_checking = false;
    return ok;
}

void TfrmAccCustomMonth::bbYesClick()
{
    if (!CheckCell(GridMain->Col(), GridMain->Row()))
        return;
    if (m_booksOpened) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("期初已过，不能修改！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要保存所有的更改？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // Every request is checked: a refused save says so and is not reported as saved.
    QStringList refused;
    // Every row is sent even after one is refused, so the message can name all refused periods,
    // e.g. 第3、7期.
    for (int r = 1; r <= 12; ++r)
        if (PeriodRequest(r, GridMain->Cells(colStart, r).trimmed(), GridMain->Cells(colEnd, r).trimmed(),
                          QStringLiteral("U"))
            < 0)
            refused << QString::number(r);
    const QString opening = cbx1->currentText();
    bool paramsStored = false;
    // The opening period is written under both parameter names, and only when all twelve periods
    // were accepted.
    if (refused.isEmpty()) {
        try {
            paramsStored = SetState::Write(QStringLiteral("period"), opening)
                           && SetState::Write(QStringLiteral("OpenPeriod"), opening);
        } catch (const std::exception &) {
            paramsStored = false;
        }
    }
    if (!refused.isEmpty() || !paramsStored) {
        // After a failure the grid is reloaded through LoadPeriodTable, so it shows what is stored
        // rather than the refused edits.
        ShowRows();
        ShowError(refused.isEmpty() ? QStringLiteral("开账期号未能保存，会计期间没有全部保存。")
                                    : QStringLiteral("第%1期的日期未能保存，请检查各期间的日期是否连续。")
                                          .arg(refused.join(QStringLiteral("、"))));
        return;
    }
    // Saved periods are the operator's: they no longer follow the login date's year.
    SetState::Write(QStringLiteral("PeriodsFollowLogin"), QStringLiteral("0"));
    // The shared arrays are refilled so the rest of the program sees the saved dates.
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    LoadPeriodTable();
    m_saved = true;
    accept();
}

void TfrmAccCustomMonth::bbAutCreateClick()
{
    // Month 0 with mode D and no dates asks the server to delete the periods; the defaults are
    // made again only when that succeeds.
    if (PeriodRequest(0, QString(), QString(), QStringLiteral("D")) < 0) {
        ShowError(QStringLiteral("会计期间未能删除，不能自动生成。"));
        return;
    }
    EnsureDefaultPeriods();
    ShowRows();
}

bool ShowAccCustomMonth(QWidget *parent)
{
    // The constructor only builds the widgets, and FormCreate fills the rows and flags, so
    // FormCreate has to run before exec.
    TfrmAccCustomMonth form(parent);
    form.FormCreate();
    form.exec();
    return form.Saved();
}
