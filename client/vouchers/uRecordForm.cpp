/*
 * Runs a batch change of voucher state as a four-page wizard: an explanation, the period's
 * vouchers with their audit and posting marks, the date, number and type conditions, and the
 * server's answer. ShowBatchPosting builds the form, whose constructor calls Prepare to fill the
 * explanation, the period dates and the type list; ListVouchers then fills Main_Grid and m_rows
 * before the dialog shows. Next on page 3 calls RunOperation, which gets a server forecast through
 * VouchersToTouch, asks for confirmation and runs ChangeVouchersInBatch. Batch() turns the
 * conditions page into the input that both server calls share.
 */
#include "uRecordForm.h"

#include "AccountingPeriods.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "VoucherListCalls.h"
#include "VoucherListWindow.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// Main_Grid never shows fewer rows than this, header included, so a short period still fills the
// page.
constexpr int kMinimumRows = 16;

// Short name of voucher type 1 to 9 for the grid's number column; e.g. type 3 gives 付, so a
// voucher of type 3 numbered 12 shows as 付_12. Any other type number gives an empty name.
QString ShortTypeName(int countType)
{
    static const char *const names[] = {"记", "收", "付", "转", "现收", "现付", "银收", "银付", "转账"};
    return countType >= 1 && countType <= 9 ? QString::fromUtf8(names[countType - 1]) : QString();
}

// Unpacks a colour stored with red in the lowest byte, green in the next and blue in the third:
// 0x0000FF gives red 255, green 0, blue 0.
QColor FromBgr(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// A one-button information message, used for the run's outcome.
void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

// Sets the label's text colour through a style sheet and hands the same label back, so creating
// and colouring fit in one expression.
QLabel *Colored(QLabel *label, const char *color)
{
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    return label;
}

} // namespace

// Builds the four pages in wizard order (information, listing, conditions, answer); the stack
// index plus one is what Page() reports, so Next and Up depend on this order. Prepare runs only
// after every widget exists, since it fills them.
TRecordForm::TRecordForm(QChar AOperation, QWidget *parent) : TfrmBaseEditForm(parent), Operation(AOperation)
{
    Notebook1 = new QStackedWidget(this);

    auto *page1 = new QWidget;
    auto *info = new QGroupBox(QStringLiteral("模块信息"), page1);
    auto *infoLines = new QVBoxLayout(info);
    for (QLabel *&line : PageLines) {
        line = new QLabel(info);
        infoLines->addWidget(line);
    }
    infoLines->addStretch();
    (new QVBoxLayout(page1))->addWidget(info);

    auto *page2 = new QWidget;
    Main_Grid = new TStringExGrid(page2);
    Main_Grid->SetOptions(Main_Grid->Options() | goRowSelect);
    (new QVBoxLayout(page2))->addWidget(Main_Grid);

    auto *page3 = new QWidget;
    auto *page3Layout = new QVBoxLayout(page3);
    page3Layout->addWidget(Colored(new QLabel(QStringLiteral("（提示信息：如果您不进行选择，默认是对所有符合"), page3), "blue"));
    page3Layout->addWidget(Colored(new QLabel(QStringLiteral("条件凭证进行操作。）"), page3), "blue"));
    auto *dates = new QGroupBox(QStringLiteral("选择日期范围"), page3);
    // Placeholder dates; Prepare replaces them with the current period's first and last day when
    // those can be read.
    StartDate = new QDateEdit(QDate(2000, 1, 1), dates);
    EndDate = new QDateEdit(QDate(2000, 1, 1), dates);
    for (QDateEdit *picker : {StartDate, EndDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    chkAllDates = new QCheckBox(QStringLiteral("全部日期"), dates);
    auto *datesForm = new QFormLayout(dates);
    datesForm->addRow(QStringLiteral("开始日期"), StartDate);
    datesForm->addRow(QStringLiteral("结束日期"), EndDate);
    datesForm->addRow(chkAllDates);
    auto *numbers = new QGroupBox(QStringLiteral("选择凭证编号范围"), page3);
    StartNumber = new TExEdit(numbers);
    EndNumber = new TExEdit(numbers);
    cbCountType = new QComboBox(numbers);
    auto *numbersForm = new QFormLayout(numbers);
    numbersForm->addRow(QStringLiteral("开始编号"), StartNumber);
    numbersForm->addRow(QStringLiteral("结束编号"), EndNumber);
    numbersForm->addRow(QStringLiteral("凭证类型"), cbCountType);
    page3Layout->addWidget(dates);
    page3Layout->addWidget(numbers);
    // While 全部日期 is ticked the pickers are disabled, and Batch sends empty dates.
    connect(chkAllDates, &QCheckBox::toggled, this, [this](bool all) {
        StartDate->setEnabled(!all);
        EndDate->setEnabled(!all);
    });

    auto *page4 = new QWidget;
    auto *answer = new QGroupBox(QStringLiteral("返回信息"), page4);
    auto *answerLines = new QVBoxLayout(answer);
    Return_Label1 = new QLabel(QStringLiteral("本期共有凭证张数"), answer);
    Return_Label2 = new QLabel(QStringLiteral("本次操作的凭证张数"), answer);
    // Made without a parent: the scroll area below takes it over through setWidget.
    Return_Label3 = Colored(new QLabel, "red");
    Return_Label4 = Colored(new QLabel(answer), "red");
    Return_Label3->setWordWrap(true);
    Return_Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Return_Label4->setWordWrap(true);
    // A long run may refuse many vouchers, each on a line of its own: they scroll.
    auto *failedScroll = new QScrollArea(answer);
    failedScroll->setWidgetResizable(true);
    failedScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    failedScroll->setFrameShape(QFrame::NoFrame);
    failedScroll->setWidget(Return_Label3);
    failedScroll->viewport()->setAutoFillBackground(false);
    Return_Label3->setAutoFillBackground(false);
    answerLines->addWidget(Return_Label1);
    answerLines->addWidget(Return_Label2);
    answerLines->addWidget(failedScroll, 1);
    answerLines->addWidget(Return_Label4);
    (new QVBoxLayout(page4))->addWidget(answer);

    for (QWidget *page : {page1, page2, page3, page4})
        Notebook1->addWidget(page);

    Next_Button = new QPushButton(QStringLiteral("下一步(&N)"), this);
    Up_Button = new QPushButton(QStringLiteral("上一步(&B)"), this);
    Load_Button = new QPushButton(QStringLiteral("调阅凭证(&L)"), this);
    Cancel_Button = new QPushButton(QStringLiteral("退出(&X)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Load_Button);
    buttons->addStretch();
    for (QPushButton *button : {Up_Button, Next_Button, Cancel_Button})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1);
    layout->addLayout(buttons);
    resize(520, 400);
    connect(Next_Button, &QPushButton::clicked, this, &TRecordForm::Next_ButtonClick);
    connect(Up_Button, &QPushButton::clicked, this, &TRecordForm::Up_ButtonClick);
    connect(Load_Button, &QPushButton::clicked, this, &TRecordForm::Load_ButtonClick);
    // Closing rejects the dialog; the run reports through its own messages, not through the
    // dialog's result.
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
    Prepare();
    FormCreate();
}

QString TRecordForm::OperationWord() const
{
    // The verb put into the run's question and messages: 'W' gives posting, 'U' unposting, any
    // other letter unauditing.
    return Operation == u'W' ? QStringLiteral("记账") : Operation == u'U' ? QStringLiteral("反记账") : QStringLiteral("反审核");
}

// Resets the wizard to page 1 and fills the conditions page; the period dates and the type list
// are filled only when the current period's dates can be read.
void TRecordForm::Prepare()
{
    Return_Label3->hide();
    Return_Label4->hide();
    Notebook1->setCurrentIndex(0);
    Up_Button->setEnabled(false);
    Load_Button->setEnabled(false);
    QString first, last;
    if (GetCurrentPeriodDates(first, last)) {
        StartDate->setDate(QDate::fromString(first, Qt::ISODate));
        EndDate->setDate(QDate::fromString(last, Qt::ISODate));
        // Blank first item with data 0 stands for any type; ChosenTypeID reads index 0 as no type
        // limit.
        cbCountType->addItem(QString(), 0);
        // Uses the data module's shared QueryDataSet2 and closes it again once the types are read.
        TClientDataSet *ds = DataModule1->QueryDataSet2;
        const int group = SetState::VoucherTypeGroup();
        if (OpenSqlIntoDataSet(QStringLiteral("select * from AAAAAHS where GroupNo = %1").arg(group), ds)) {
            for (ds->First(); !ds->Eof(); ds->Next())
                cbCountType->addItem(ds->FieldByName(QStringLiteral("vtName")).AsString(),
                                     ds->FieldByName(QStringLiteral("vtid")).AsInteger());
            ds->Close();
        }
        cbCountType->setCurrentIndex(0);
    }
    setWindowTitle(Operation == u'W' ? QStringLiteral("会计记账") : Operation == u'U' ? QStringLiteral("会计反记账")
                                                                                     : QStringLiteral("会计反审核"));
    QStringList lines;
    if (Operation == u'W')
        lines = {QStringLiteral("本模块根据用户的定义进行记账，包括总账和各明细"), QStringLiteral("分类账。便于查询账簿和输出报表。"),
                 QStringLiteral("（重要提示：凭证记账后不能进行删除和修改，只能"),
                 QStringLiteral("使用红字冲账和补充凭证的方法进行更正。因此请您"),
                 QStringLiteral("在记账前确认是否都完全正确无误。）")};
    else if (Operation == u'U')
        lines = {QStringLiteral("本模块根据用户的定义进行取消记账，包括总账和各"), QStringLiteral("明细分类账！")};
    else
        lines = {QStringLiteral("本模块根据用户的定义进行取消审核，包括所有的凭"), QStringLiteral("证！")};
    for (int i = 0; i < 5; ++i) {
        PageLines[i]->setText(lines.value(i));
        Colored(PageLines[i], i >= 2 ? "blue" : "black");
    }
    const char *const captions[] = {"行号", "日期", "凭证编号", "审核", "记账", "凭证摘要"};
    const int widths[] = {40, 80, 90, 40, 40, 180};
    Main_Grid->SetColCount(6);
    for (int c = 0; c < 6; ++c) {
        // Column 0 gets no caption here; it holds the row number.
        if (c > 0)
            Main_Grid->GridCols()[c]->SetCaption(QString::fromUtf8(captions[c]));
        Main_Grid->SetColWidths(c, widths[c]);
    }
    Main_Grid->SetRowCount(kMinimumRows);
}

// Asks the server for the listing first; the rows are then fetched through the query provider, so
// the call must succeed before the fetch. Grid row i+1 always shows m_rows[i], which
// Load_ButtonClick relies on.
bool TRecordForm::ListVouchers()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = ListVouchersToPost();
    QApplication::restoreOverrideCursor();
    if (!CheckResultCode(result))
        return false;
    TClientDataSet ds;
    ds.ProviderName = QStringLiteral("QueryProvider");
    ds.RemoteServer = DataModule1->ComConnect;
    ds.SetData(ds.DataRequest(QVariant()));
    m_rows.clear();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto text = [&ds](const char *name) { return ds.FieldByName(QLatin1String(name)).AsString(); };
        m_rows << TPostingRow{ds.FieldByName(QStringLiteral("BillID")).AsInteger(),
                              ds.FieldByName(QStringLiteral("COUNTTYPE")).AsInteger(),
                              ds.FieldByName(QStringLiteral("VoucherNo")).AsInteger(),
                              text("DATE"),
                              text("SUMMARY"),
                              !text("CHECKE").trimmed().isEmpty(),
                              !text("ACCOUNTE").trimmed().isEmpty()};
    }
    Main_Grid->ClearGrid();
    // At least kMinimumRows, else the vouchers plus the header and one blank row: 20 vouchers give
    // 22 rows.
    Main_Grid->SetRowCount(std::max(kMinimumRows, int(m_rows.size()) + 2));
    for (int i = 0; i < m_rows.size(); ++i) {
        const TPostingRow &r = m_rows[i];
        const int row = i + 1;
        Main_Grid->SetRowCells(row, {QString::number(row), r.Date, ShortTypeName(r.CountType) + QLatin1Char('_') + QString::number(r.Number),
                                     r.Audited ? QStringLiteral("√") : QString(), r.Posted ? QStringLiteral("√") : QString(),
                                     r.Summary});
        // Three looks: neither audited nor posted, audited but not posted (the palette's tooltip
        // background), and every posted voucher.
        Main_Grid->SetRowColor(row, !r.Audited && !r.Posted ? FromBgr(0xFFFF00)
                                    : r.Audited && !r.Posted ? QApplication::palette().color(QPalette::ToolTipBase)
                                                             : FromBgr(0x00FFFF));
    }
    for (int row = int(m_rows.size()) + 1; row < Main_Grid->RowCount(); ++row)
        Main_Grid->SetRowColor(row, Qt::white);
    return true;
}

// 1-based: the stack's index 0 is page 1.
int TRecordForm::Page() const
{
    return Notebook1->currentIndex() + 1;
}

int TRecordForm::ChosenTypeID() const
{
    // 0 when the blank first item is chosen, else the vtid stored with the item.
    return cbCountType->currentIndex() > 0 ? cbCountType->currentData().toInt() : 0;
}

// Both the forecast and the run call this, so the run acts on the same conditions the forecast
// counted.
VoucherBatch TRecordForm::Batch() const
{
    // A picker always shows some date: only the explicit 全部日期 sends no limit.
    const bool allDates = chkAllDates->isChecked();
    // TypeCount is the 1-based position of the chosen name among these eight full names, or 0 when
    // the name is not one of them, the blank item included: 转账凭证 gives 4.
    static const QStringList typeNames{QStringLiteral("记账凭证"),     QStringLiteral("收款凭证"),     QStringLiteral("付款凭证"),
                                       QStringLiteral("转账凭证"),     QStringLiteral("现金收款凭证"), QStringLiteral("现金付款凭证"),
                                       QStringLiteral("银行收款凭证"), QStringLiteral("银行付款凭证")};
    return {.Operation = Operation,
            .StartDate = allDates ? QString() : StartDate->date().toString(Qt::ISODate),
            .EndDate = allDates ? QString() : EndDate->date().toString(Qt::ISODate),
            .StartNumber = StrToIntLead(StartNumber->text()),
            .EndNumber = StrToIntLead(EndNumber->text()),
            .TypeCount = int(typeNames.indexOf(cbCountType->currentText())) + 1,
            .TypeID = ChosenTypeID()};
}

// Reads the call's two output parameters: @lVchRow as the vouchers to change, @lNumber as those to
// be refused.
std::optional<TRecordForm::TBatchForecast> TRecordForm::VouchersToTouch()
{
    TQueryDataSet ds;
    if (!CheckResultCode(CountBatchVouchers(ds, Batch())))
        return std::nullopt;
    return TBatchForecast{ds.Params.ParamByName(QStringLiteral("@lVchRow")).AsInteger(),
                          ds.Params.ParamByName(QStringLiteral("@lNumber")).AsInteger()};
}

// Page 3's Next is the point of no return: it moves to page 4 and turns off Up and Next before
// running, so one window runs the operation at most once.
void TRecordForm::Next_ButtonClick()
{
    switch (Page()) {
    case 1:
        Notebook1->setCurrentIndex(1);
        Load_Button->setEnabled(true);
        Up_Button->setEnabled(true);
        break;
    case 2:
        Notebook1->setCurrentIndex(2);
        Load_Button->setEnabled(false);
        break;
    case 3:
        Notebook1->setCurrentIndex(3);
        Up_Button->setEnabled(false);
        Next_Button->setEnabled(false);
        RunOperation();
        break;
    default: break;
    }
}

// Page 4 has no way back.
void TRecordForm::Up_ButtonClick()
{
    if (Page() == 2) {
        Notebook1->setCurrentIndex(0);
        Load_Button->setEnabled(false);
        Up_Button->setEnabled(false);
    } else if (Page() == 3) {
        Notebook1->setCurrentIndex(1);
        Load_Button->setEnabled(true);
    }
}

// Only a row that holds a listed voucher opens it; after the voucher window closes the list is
// reread so the audit and posting marks follow any change made there.
void TRecordForm::Load_ButtonClick()
{
    const int row = Main_Grid->Row();
    if (row < 1 || row > m_rows.size() || Main_Grid->Cells(0, row).trimmed().isEmpty())
        return;
    ShowVoucherForm(1000, m_rows[row - 1].BillID, u'D', u'I');
    ListVouchers();
}

// Gets a forecast, has the operator confirm, then runs the batch; on a refused forecast or a
// cancel nothing runs and page 4 stays empty.
void TRecordForm::RunOperation()
{
    const QString word = OperationWord();
    // The run cannot be undone from here: say how many vouchers the server would take now.
    const std::optional<TBatchForecast> forecast = VouchersToTouch();
    if (!forecast)
        return;
    // E.g. 3 refused while posting adds （另有 3 张凭证不能记账）; with none refused nothing is added.
    const QString refused = forecast->Refused == 0 ? QString()
                                                   : QStringLiteral("（另有 %1 张凭证不能%2）").arg(forecast->Refused).arg(word);
    const QString question = word + QStringLiteral("过程是不可逆的，我们建议您在") + word + QStringLiteral("之前首先进行数据备份！")
                             + QStringLiteral("\r\n本次将") + word + QStringLiteral("的凭证张数：") + QString::number(forecast->Changed)
                             + QStringLiteral(" 张") + refused + QStringLiteral("\r\n如果您确定要开始") + word
                             + QStringLiteral("，请按《确定》键");
    // Any answer but OK stops here, before the server is touched.
    if (ShowMessageForm(QStringLiteral("警告"), question, QStringLiteral("myokcancel"), QStringLiteral("initiatcancel"), QString())
        != QLatin1String("myok"))
        return;
    TQueryDataSet ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = ChangeVouchersInBatch(ds, Batch());
    QApplication::restoreOverrideCursor();
    const auto param = [&ds](const char *name) -> TParam & { return ds.Params.ParamByName(QLatin1String(name)); };
    // The server's no-vouchers result is reported here and still fills the counts below; any other
    // failure has already been shown by CheckResultCode and leaves the counts unset.
    if (result == resultcode::kNoVouchers) {
        Hint(QStringLiteral("没有符合条件的凭证信息！"));
        Return_Label3->setText(QStringLiteral("没有符合条件的凭证信息！"));
        Return_Label3->show();
    } else if (!CheckResultCode(result)) {
        return;
    } else {
        // @sNumber lists the refused vouchers; when it is empty both notice labels stay hidden.
        const QString failed = param("@sNumber").AsString().trimmed();
        // One line for each refused voucher: its name and the server's reason.
        Return_Label3->setText(QStringLiteral("错误的凭证编号为：\n") + failed);
        Return_Label4->setText(QStringLiteral("请您核对出错的凭证。请确认正确后再记账。"));
        Return_Label3->setVisible(!failed.isEmpty());
        Return_Label4->setVisible(!failed.isEmpty());
    }
    Return_Label1->setText(QStringLiteral("本期共有凭证张数：") + QString::number(param("@lVchCount").AsInteger()) + QStringLiteral(" 张"));
    Return_Label2->setText(QStringLiteral("本次操作的凭证张数：") + QString::number(param("@lVchRow").AsInteger()) + QStringLiteral(" 张"));
    // The closing message comes only for non-negative results and says whether any voucher failed.
    if (result >= 0)
        Hint(param("@sNumber").AsString().trimmed().isEmpty() ? QStringLiteral("本次") + word + QStringLiteral("操作成功！")
                                                               : QStringLiteral("本次") + word + QStringLiteral("操作中，有凭证出错！"));
}

// FunctionID is not used. The form lives on the stack and shows modally only after a successful
// listing; a failed listing has already shown the checker's message.
void ShowBatchPosting(int FunctionID, QChar Operation, QWidget *parent)
{
    Q_UNUSED(FunctionID);
    if (RefusedBeforeBooksOpened())
        return;
    TRecordForm form(Operation, parent);
    if (form.ListVouchers())
        form.exec();
}
