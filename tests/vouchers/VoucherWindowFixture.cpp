#include "VoucherWindowFixture.h"

#include "ClientConfig.h"
#include "CommandWindows.h"
#include "ProgramIdentity.h"
#include "QueryDataSet.h"
#include "SetFileWrite.h"
#include "uLogin.h"
#include "VoucherGrid.h"

#include <QComboBox>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

ServerProcess *VoucherWindowTest::server = nullptr;

QString DayOfPeriod(int month, int day)
{
    return QDate(QDate::currentDate().year(), month, day).toString(Qt::ISODate);
}

void PutVoucherLine(TfrmBill_AccountForm &w, int row, const QString &subjectId, const QString &code, double debit,
                    double credit)
{
    TVoucherLine &line = w.Lines[row];
    line.AccountID = subjectId;
    line.SubjectCode = code;
    line.DebitTotal = Decimal::fromDouble(debit, Decimal::kMoneyScale);
    line.LendTotal = Decimal::fromDouble(credit, Decimal::kMoneyScale);
    w.ShowLine(row);
    w.Modified = true;
}

void VoucherWindowTest::SetUpTestSuite()
{
    server = new ServerProcess;
    server->extraArguments << QStringLiteral("--demo-master-data");
    ASSERT_TRUE(server->start());
}

void VoucherWindowTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void VoucherWindowTest::SetUp()
{
    SetClientConfigFile(files.filePath(QStringLiteral("VornClientCW.dat")));
    qputenv("LEDRA_PORT", QByteArray::number(server->port()));
    SetDeploymentMode(u'w');
    dm = std::make_unique<TDataModule1>();
    RegisterCommandWindows();
    main = std::make_unique<TfrmMainWindow>();
    bool wizardDone = false;
    WhenModalShows<TfrmLogin>([&wizardDone](TfrmLogin &login) {
        login.cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
        for (int page = 0; page < 3; ++page)
            QTest::mouseClick(login.btnNext, Qt::LeftButton);
        wizardDone = true;
    });
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizardDone && dm->GetOperatorID() == QLatin1String("00000"); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
}

void VoucherWindowTest::TearDown()
{
    if (main) {
        for (QMdiSubWindow *sub : main->MdiArea->subWindowList())
            if (auto *w = qobject_cast<TfrmBill_AccountForm *>(sub->widget()))
                w->Modified = false, w->Mode = u'I';   // close without the question
        main->MdiArea->closeAllSubWindows();
    }
    main.reset();
    dm.reset();
    SetClientConfigFile(QString());
    qunsetenv("LEDRA_PORT");
}

TfrmBill_AccountForm *VoucherWindowTest::OpenFromMainWindow()
{
    main->RunCommand(QStringLiteral("凭证录入"));
    QApplication::processEvents();
    TfrmBill_AccountForm *window = nullptr;
    for (QMdiSubWindow *sub : main->MdiArea->subWindowList())
        if (auto *w = qobject_cast<TfrmBill_AccountForm *>(sub->widget()))
            window = w;
    return window;
}

void VoucherWindowTest::Exec(const QString &sql)
{
    // Fixtures change tables that client SQL may not write (options, vouchers): they are
    // written on the set's file as the server's own code writes, in SQLite's SQL.
    ExecOnSet(*server, QStringLiteral("Demo"), sql);
}

QString VoucherWindowTest::Scalar(const QString &sql)
{
    TClientDataSet *ds = dm->QueryDataSet;
    if (!OpenSqlIntoDataSet(sql, ds) || ds->IsEmpty())
        return QString();
    const QString value = ds->Fields(0).AsString();
    ds->Close();
    return value;
}

void VoucherWindowTest::Type(const QString &text)
{
    if (!QApplication::focusWidget()) {
        ADD_FAILURE() << "nothing has the keyboard to type " << text.toStdString();
        return;
    }
    for (const QChar c : text) {
        const char ascii = c.toUpper().toLatin1();
        const Qt::Key key = ascii >= 'A' && ascii <= 'Z'   ? Qt::Key(Qt::Key_A + (ascii - 'A'))
                            : ascii >= '0' && ascii <= '9' ? Qt::Key(Qt::Key_0 + (ascii - '0'))
                            : ascii == '='                 ? Qt::Key_Equal
                                                           : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(c), Qt::NoModifier);
    }
}

void VoucherWindowTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!QApplication::focusWidget()) {
        ADD_FAILURE() << "nothing has the keyboard for key " << key;
        return;
    }
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
