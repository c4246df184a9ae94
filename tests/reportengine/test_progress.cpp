// The generation progress window: counting, dots, cancel, and the owner kept disabled.

#include "ListReport.h"
#include "Zr_progress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

TEST(ProgressWindow, CountsDotsAndCancel)
{
    QWidget owner;
    owner.show();
    TZrReport report;
    TZrProgrForm form(&owner);
    EXPECT_FALSE(form.Launch(nullptr));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Launch(&report));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowModality(), Qt::WindowModal);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zr Report 报表"));
    EXPECT_EQ(form.size(), QSize(296, 78));
    EXPECT_EQ(form.lblCount->text(), QStringLiteral("正在统计"));
    form.StepPage();
    form.StepPage();
    EXPECT_EQ(form.lblCount->text(), QStringLiteral("已处理2页"));
    QStringList dots;
    for (int i = 0; i < 6; ++i) {
        form.TimerTimer();
        dots << form.lblDots->text();
    }
    EXPECT_EQ(dots, (QStringList{".", "..", "...", "....", ".....", "."}));
    form.btnCancel->click();
    EXPECT_TRUE(report.PrepareCancelled());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ProgressWindow, CancelStopsAGeneration)
{
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    ListReport list(2000);
    list.report.OnNewPage = [](TZrReport &, int &pageNo) {
        if (pageNo != 3)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TZrProgrForm *>(w); form && form->isVisible())
                form->btnCancel->click();
    };
    list.report.Prepare();
    EXPECT_EQ(list.report.PageCount(), 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
