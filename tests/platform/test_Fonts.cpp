/*
 * Checks that InstallFontSubstitutes maps the four font names the program asks for, in their
 * Chinese and Latin spellings, onto one installed sans-serif CJK family. Existing substitutions
 * are removed first, so the result comes from this call alone.
 */
#include "Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

TEST(Fonts, ProgramFontNamesResolveToOneInstalledCjkSansSerifFont)
{
    for (const char *name : {"宋体", "SimSun", "黑体", "SimHei"})
        QFont::removeSubstitutions(QString::fromUtf8(name));
    InstallFontSubstitutes();
    const struct {
        const char *name;
        const char *family;
    } cases[] = {
        {"宋体", "WenQuanYi Micro Hei"},
        {"SimSun", "WenQuanYi Micro Hei"},
        {"黑体", "WenQuanYi Micro Hei"},
        {"SimHei", "WenQuanYi Micro Hei"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(QFontInfo(QFont(name, 9)).family(), QString::fromUtf8(c.family));
    }
}
