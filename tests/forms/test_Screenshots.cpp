// Pictures of the options window and the period dialog for a look by eye: written only when
// LEDRA_SCREENSHOTS names a folder (run under a display such as Xvfb).

#include "FormsTest.h"

#include "uAccCustomMonth.h"
#include "uConfigForm.h"

#include <QDir>

using Screenshots = FormsTest;

TEST_F(Screenshots, OptionsWindowAndPeriodDialog)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    TConfigForm config(u'C');
    ASSERT_TRUE(config.FormCreate());
    config.show();
    for (int page = 0; page < 3; ++page) {
        config.PageControl->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_TRUE(config.grab().save(QDir(folder).filePath(QStringLiteral("config%1.png").arg(page))));
    }
    TfrmAccCustomMonth periods;
    periods.FormCreate();
    periods.show();
    QApplication::processEvents();
    EXPECT_TRUE(periods.grab().save(QDir(folder).filePath(QStringLiteral("periods.png"))));
}
