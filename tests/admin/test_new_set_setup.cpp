// A new account set as its first user meets it through the login road: the main window's
// title before and after 初始账套 names the company.

#include "LoggedInTest.h"

#include "ProgramIdentity.h"
#include "uInitSetup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class NewSetSetUp : public LoggedInTest
{
public:
    NewSetSetUp() : LoggedInTest(LoginOnOwnServer(LoginSet::NewStandard)) {}
};

} // namespace

TEST_F(NewSetSetUp, TheTitleShowsTheSetUntilTheWizardNamesTheCompany)
{
    EXPECT_EQ(mainWindow().windowTitle(), ProductLineText() + QStringLiteral("【测试账套】"));
    bool finished = false;
    QTimer::singleShot(0, [&finished] {
        auto *wizard = qobject_cast<TfrmInitSetup *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr) << "初始账套 shows no wizard";
        wizard->Edit1->setText(QStringLiteral("华北机电设备有限公司"));
        wizard->Edit2->setText(QStringLiteral("华北机电"));
        for (int page = 0; page < 3 && wizard->isVisible(); ++page)
            wizard->bbDown->click();
        finished = wizard->result() == QDialog::Accepted;
        if (wizard->isVisible())
            wizard->reject();
    });
    mainWindow().RunCommand(QStringLiteral("初始账套"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(mainWindow().windowTitle(), ProductLineText() + QStringLiteral("【华北机电设备有限公司】"));
}
