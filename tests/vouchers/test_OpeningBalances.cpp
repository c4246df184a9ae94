// The opening-balance windows against a real server, logged in through the login wizard and
// opened from the main window's menu: a plain subject, a foreign-currency subject, customer
// rows and quantity rows typed in their dialogs, the opening trial balance, 开账 through its
// window, and a voucher posted afterwards on top of the opening figures.

#include "LoggedInTest.h"
#include "VoucherTestClient.h"

#include "ClientConfig.h"
#include "CommandWindows.h"
#include "Database.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "StoredParameter.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "TsqlEngine.h"
#include "uAccInitAccount.h"
#include "uBeginData2.h"
#include "uBeginData34.h"
#include "uBeginData5.h"
#include "uBeginDataInputD.h"
#include "uDataModule1.h"
#include "uEditInputBox.h"
#include "uInitialAccountDataInput.h"
#include "uMainWindow.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kCustomer = QStringLiteral("0000100001");   // 北京宏远电子有限公司

// Runs drive on the modal window of type T once it is up (checked every 10 ms, for 5 s).
template <typename T>
void WhenModal(std::function<void(T &)> drive, int attempts = 500)
{
    QTimer::singleShot(10, [drive, attempts] {
        auto *form = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!form) {
            if (attempts > 0)
                WhenModal<T>(drive, attempts - 1);
            else
                ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
            return;
        }
        drive(*form);
    });
}

// A dollar account at the bank, quantities on the stock and foreign currencies in use on the
// demonstration set; logged in on 10 January.
class OpeningBalances : public LoggedInTest
{
public:
    OpeningBalances()
        : LoggedInTest([] {
              LoginOptions options;
              options.workingDate = QDate(QDate::currentDate().year(), 1, 10);
              options.prepareServer = [](ServerProcess &server) {
                  ExecOnSet(server, QStringLiteral("Demo"),
                            QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (1, '美元', 'USD');"
                                           "INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) VALUES (1, 1, '%1', 1, 7.1);"
                                           "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE SelfID = '000010000400002';"
                                           "UPDATE AAAAAGE SET CHECKQTY = 1 WHERE SelfID = '0000100017';"
                                           "UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88;"
                                           "UPDATE AAAAAGS SET NotNeed = 1;")
                                .arg(QDate::currentDate().year()));
              };
              return options;
          }())
    {
    }

protected:
    TfrmInitialAccountDataInput *OpenWindow()
    {
        mainWindow().RunCommand(QStringLiteral("期初账务数据"));
        TfrmInitialAccountDataInput *opened = nullptr;   // the newest
        for (QMdiSubWindow *sub : mainWindow().MdiArea->subWindowList())
            if (auto *window = qobject_cast<TfrmInitialAccountDataInput *>(sub->widget()))
                opened = window;
        return opened;
    }

    // Makes the subject's row current.
    static void GoTo(TfrmInitialAccountDataInput &window, const QString &code)
    {
        const int row = window.MainGrid->LocateRow(1, code);
        ASSERT_GT(row, 0) << code.toStdString();
        window.MainGrid->SetRow(row);
    }
    static QString Cell(TfrmInitialAccountDataInput &window, const QString &code, int col)
    {
        return window.MainGrid->Cells(col, window.MainGrid->LocateRow(1, code));
    }

    // Adds one auxiliary row through the list and its dialog.
    void AddAuxRow(TfrmInitialAccountDataInput &window, const QString &code, const QString &customer,
                   const QString &quantity, const QString &balance)
    {
        GoTo(window, code);
        WhenModal<TFrmBeginData_InputD>([customer, quantity, balance](TFrmBeginData_InputD &list) {
            WhenModal<TFrmBeginData5>([customer, quantity, balance](TFrmBeginData5 &row) {
                if (!customer.isEmpty())
                    row.PickItem(row.Client_Edit);
                row.BeginQty_Edit->setText(quantity);
                row.Begin_Edit->setText(balance);
                row.OK_Button->click();
                EXPECT_FALSE(row.isVisible());
            });
            list.tbAdd->trigger();
            EXPECT_EQ(list.MainGrid->Cells(0, 1), QStringLiteral("1"));
            list.tbSelect->trigger();
        });
        window.tbEdit->trigger();
    }
};

} // namespace

TEST_F(OpeningBalances, TypedOpeningsBalanceOpenTheBooksAndCarryIntoPostedVouchers)
{
    TMessageFormScript unexpected;   // no box shows unless a step below expects it
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->MainGrid->GridCols()[4]->Caption(), QStringLiteral("年初余额|本币"));
    EXPECT_EQ(window->MainGrid->Cells(0, window->MainGrid->LocateRow(1, QStringLiteral("1002"))).right(1), QStringLiteral("↓"));
    // Every code and name of the chart reads whole in its column.
    const QFontMetrics fm(window->MainGrid->font());
    for (int row = 1; row < window->MainGrid->RowCount(); ++row)
        for (int col : {1, 2})
            EXPECT_LE(fm.horizontalAdvance(window->MainGrid->Cells(col, row)) + 4, window->MainGrid->ColWidths(col))
                << window->MainGrid->Cells(col, row).toStdString();

    // A parent takes no figures.
    {
        TMessageFormScript refused({QStringLiteral("myok")});
        GoTo(*window, QStringLiteral("1002"));
        window->tbEdit->trigger();
        ASSERT_EQ(refused.Shown.size(), 1);
        EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("分类科目不能修改期初值，请重新选择科目！"));
    }

    // A plain subject.
    GoTo(*window, QStringLiteral("1001"));
    WhenModal<TFrmBeginData2>([](TFrmBeginData2 &form) {
        EXPECT_FALSE(form.wBegin_Edit->isVisible());
        EXPECT_FALSE(form.DlAll_Edit->isEnabled());
        form.Begin_Edit->setText(QStringLiteral("5000"));
        form.OK_Button->click();
    });
    window->tbEdit->trigger();
    EXPECT_EQ(StrToFloatKind(3, Cell(*window, QStringLiteral("1001"), 10)), 5000.0);

    // The dollar account, local and foreign; its parent shows the sum.
    GoTo(*window, QStringLiteral("100202"));
    WhenModal<TFrmBeginData2>([](TFrmBeginData2 &form) {
        EXPECT_TRUE(form.wBegin_Edit->isVisible());
        EXPECT_EQ(form.Waibi_Label->text(), QStringLiteral("外币币种：USD|美元"));
        form.Begin_Edit->setText(QStringLiteral("71000"));
        form.wBegin_Edit->setText(QStringLiteral("10000"));
        form.OK_Button->click();
    });
    window->tbEdit->trigger();
    EXPECT_EQ(StrToFloatKind(3, Cell(*window, QStringLiteral("100202"), 11)), 10000.0);
    EXPECT_EQ(StrToFloatKind(3, Cell(*window, QStringLiteral("1002"), 10)), 71000.0);

    // A customer's row of the receivables, and the stock with its quantity.
    AuxItemPicker() = [](QChar kind, const QString &, QString &id, QString &name) {
        EXPECT_EQ(kind, QLatin1Char('C'));
        id = kCustomer;
        name = QStringLiteral("北京宏远电子有限公司");
        return true;
    };
    AddAuxRow(*window, QStringLiteral("1122"), kCustomer, QStringLiteral("0"), QStringLiteral("30000"));
    AddAuxRow(*window, QStringLiteral("1405"), QString(), QStringLiteral("100"), QStringLiteral("20000"));
    EXPECT_EQ(StrToFloatKind(3, Cell(*window, QStringLiteral("1122"), 10)), 30000.0);
    EXPECT_EQ(StrToFloatKind(3, Cell(*window, QStringLiteral("1405"), 10)), 20000.0);

    // Assets without their source: the trial balance warns and shows the difference.
    {
        TMessageFormScript warned({QStringLiteral("myok")});
        WhenModal<TFrmBeginData3>([](TFrmBeginData3 &totals) {
            EXPECT_EQ(StrToFloatKind(3, totals.Values(QStringLiteral("期初数据")).value(6)->text()), 126000.0);
            totals.btnClose->click();
        });
        window->tbCompare->trigger();
        ASSERT_EQ(warned.Shown.size(), 1);
        EXPECT_EQ(warned.Shown[0].Text, QStringLiteral("您的期初资本不平，您可以把它作为实收资本处理！"));
    }

    // The paid-in capital balances them.
    GoTo(*window, QStringLiteral("3001"));
    WhenModal<TFrmBeginData2>([](TFrmBeginData2 &form) {
        form.Begin_Edit->setText(QStringLiteral("126000"));
        form.OK_Button->click();
    });
    window->tbEdit->trigger();
    {
        TMessageFormScript quiet;
        WhenModal<TFrmBeginData3>([](TFrmBeginData3 &totals) {
            const QList<QLabel *> opening = totals.Values(QStringLiteral("期初数据"));
            EXPECT_EQ(StrToFloatKind(3, opening.value(0)->text()), 126000.0);   // 资产类合计
            EXPECT_EQ(StrToFloatKind(3, opening.value(2)->text()), 126000.0);   // 权益类合计
            EXPECT_EQ(StrToFloatKind(3, opening.value(6)->text()), 0.0);        // 差额合计
            totals.btnClose->click();
        });
        window->tbCompare->trigger();
        EXPECT_TRUE(quiet.Shown.isEmpty());
    }

    // 开账 from period 1.
    {
        TMessageFormScript answers({QStringLiteral("myok"), QStringLiteral("myok")});
        SetEditInputBoxHook([](TfrmEditInputBox &box) {
            EXPECT_EQ(box.Edit1->text(), QStringLiteral("1"));
            box.ok_button->click();
        });
        WhenModal<TfrmAccInitAccount>([](TfrmAccInitAccount &form) {
            EXPECT_TRUE(form.bbStartAcc->isEnabled());
            EXPECT_FALSE(form.bbUnStartAcc->isEnabled());
            form.bbStartAcc->click();
        });
        mainWindow().RunCommand(QStringLiteral("启用账套"));
        SetEditInputBoxHook({});
        ASSERT_EQ(answers.Shown.size(), 2);
        EXPECT_EQ(answers.Shown[1].Text, QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
    }
    EXPECT_EQ(StoredParameter(QStringLiteral("iniover")), QStringLiteral("1"));
    EXPECT_EQ(StoredParameter(QStringLiteral("OpenPeriod")), QStringLiteral("1"));

    // Reopened, the window shows the figures read-only to the server.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tbEdit->text(), QStringLiteral("查看数据(&M)"));

    // A sale in cash, made, audited and posted by the server's own operations: the cash
    // balance goes on from the opening figure.
    VoucherTestClient maker, accountant;
    ASSERT_TRUE(maker.connectTo(server()));
    ASSERT_TRUE(maker.logIn(QStringLiteral("Demo")));
    const SaveResult saved =
        maker.saveVoucher(dayIn(1, 20), {{QStringLiteral("0000100003"), 800, 0}, {QStringLiteral("0000300001"), 0, 800}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    ASSERT_TRUE(accountant.connectTo(server()));
    ASSERT_EQ(accountant.openProductSession(), 0);
    ASSERT_EQ(accountant.openAccountSet(QStringLiteral("Demo")), 0);
    ASSERT_EQ(accountant.checkPassword(QStringLiteral("00002"), QString()), 0);
    ASSERT_EQ(accountant.setState(QStringLiteral("O"), saved.id), 0);
    ASSERT_EQ(accountant.setState(QStringLiteral("P"), saved.id), 0);
    const wire::DataPacket cash =
        maker.queryRows(QStringLiteral("select dbo.AAAAAOJ('0000100003', 2, 0, 0, 1) as Balance"));
    EXPECT_EQ(cell(cash, 0, QStringLiteral("Balance")).toDouble(), 5800.0);
    EXPECT_TRUE(unexpected.Shown.isEmpty()) << unexpected.Shown.value(0).Text.toStdString();
}

// 期初开账检查 on a set of its own: the fixed-asset module's opening cards beside the ledger,
// 取数 taking them into it, refused for a subject with auxiliary accounts, read-only once the
// books are open.
class OpeningCheck : public OpeningBalances
{
protected:
    void OnFile(const QString &sql) { ExecOnSet(server(), QStringLiteral("Demo"), sql); }
    static double Ledger(VoucherTestClient &client, const QString &subject, const char *column)
    {
        return cell(client.queryRows(QStringLiteral("SELECT %1 FROM AAAAAGE WHERE SelfID = '%2'").arg(QLatin1String(column), subject)), 0,
                    QLatin1String(column))
            .toDouble();
    }
};

TEST_F(OpeningCheck, ModuleFiguresAreCheckedAndTakenIntoTheLedger)
{
    const QString fixedAssets = QStringLiteral("0000100024"), depreciation = QStringLiteral("0000100025");
    // Two opening cards and one added in period 3, which the opening figures leave out.
    OnFile(QStringLiteral("INSERT INTO AAAAAID (CodeName, OriTotal, Hisdep, Period, isStart) VALUES "
                          "('OC-1', %1, %2, 0, 0), ('OC-2', %3, %4, 0, 0), ('OC-3', %5, %6, 3, 1);")
               .arg(exactLiteral("10000", 4), exactLiteral("2000", 4), exactLiteral("5000.5", 4), exactLiteral("500.25", 4),
                    exactLiteral("7000", 4), exactLiteral("0", 4)));
    VoucherTestClient client;
    ASSERT_TRUE(client.connectTo(server()));
    ASSERT_TRUE(client.logIn(QStringLiteral("Demo")));
    TMessageFormScript unexpected;
    {
        TFrmBeginData4 form(QLatin1Char('W'));
        ASSERT_TRUE(form.LoadOpeningCheckRows());
        EXPECT_EQ(StrToFloatKind(3, form.edtFixBusiness->text()), 15000.50);
        EXPECT_EQ(StrToFloatKind(3, form.edtDepBusiness->text()), 2500.25);
        EXPECT_EQ(StrToFloatKind(3, form.edtFixLedger->text()), 0.0);
        EXPECT_EQ(form.CheckGrid->Cells(1, 1), QStringLiteral("固定资产"));
        EXPECT_EQ(StrToFloatKind(3, form.CheckGrid->Cells(2, 2)), 2500.25) << "depreciation on its credit side";
        ASSERT_TRUE(form.btnFixTake->isEnabled());
        form.btnFixTake->click();
        form.btnDepTake->click();
        EXPECT_EQ(StrToFloatKind(3, form.edtFixLedger->text()), 15000.50);
        EXPECT_EQ(StrToFloatKind(3, form.edtDepLedger->text()), 2500.25);
    }
    EXPECT_EQ(Ledger(client, fixedAssets, "DEBITTTL00"), 15000.50);
    EXPECT_EQ(Ledger(client, depreciation, "LENDTTL00"), 2500.25);
    EXPECT_TRUE(unexpected.Shown.isEmpty()) << unexpected.Shown.value(0).Text.toStdString();

    // A subject kept by department takes no figure from the module.
    OnFile(QStringLiteral("UPDATE AAAAAGE SET CHECKDEP = 1 WHERE SelfID = '%1';").arg(depreciation));
    {
        TMessageFormScript refused({QStringLiteral("myok")});
        TFrmBeginData4 form(QLatin1Char('W'));
        ASSERT_TRUE(form.LoadOpeningCheckRows());
        form.btnDepTake->click();
        ASSERT_EQ(refused.Shown.size(), 1);
        EXPECT_TRUE(refused.Shown[0].Text.startsWith(QStringLiteral("累计折旧所对应的科目进行了辅助核算")));
    }

    // Once the books are open the check only shows.
    OnFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'INIOVER';"));
    SetState::Refresh();   // as the next command does
    TFrmBeginData4 shown(QLatin1Char('W'));
    ASSERT_TRUE(shown.LoadOpeningCheckRows());
    EXPECT_FALSE(shown.btnFixTake->isEnabled());
    EXPECT_FALSE(shown.btnDepTake->isEnabled());
    EXPECT_EQ(StrToFloatKind(3, shown.edtFixLedger->text()), 15000.50);
}

// Pictures of the opening windows for a look by eye: written only when LEDRA_SCREENSHOTS names
// a folder (run under a display such as Xvfb).
TEST_F(OpeningBalances, Screenshots)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    const auto save = [&](QWidget &widget, const QString &name) {
        QApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    };
    mainWindow().resize(1200, 700);
    ASSERT_NE(OpenWindow(), nullptr);
    save(mainWindow(), QStringLiteral("opening-window"));
    TFrmBeginData2 plain;
    plain.SetSubject(QStringLiteral("000010000400002"), QStringLiteral("建设银行中关村支行"), QStringLiteral("d"),
                     {Decimal(), Decimal(), Decimal(71000, 0), Decimal(), Decimal(), Decimal(), Decimal(10000, 0), Decimal()}, 1, QStringLiteral("美元"), QStringLiteral("USD"));
    plain.show();
    save(plain, QStringLiteral("opening-subject"));
    TAuxOpeningRow row;
    row.SubjectID = QStringLiteral("0000100008");
    row.Direction = QStringLiteral("d");
    row.CustomerName = QStringLiteral("北京宏远电子有限公司");
    TFrmBeginData5 aux;
    aux.SetRow(row, QStringLiteral("应收账款"), QStringLiteral("000100"), QString(), QLatin1Char('I'), 0, QString(), QString());
    aux.show();
    save(aux, QStringLiteral("opening-row"));
    TOpeningTotals totals;
    totals.Opening[0] = Decimal(126000, 0);
    totals.Opening[1] = Decimal(-126000, 0);
    TFrmBeginData3 shown(totals);
    shown.show();
    save(shown, QStringLiteral("opening-totals"));
}
