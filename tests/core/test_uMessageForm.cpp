/*
 * Tests drive ShowMessageForm through TMessageFormScript in two ways: with an OnShow hook the box
 * is really laid out and shown, and the hook inspects its geometry and presses a button or key;
 * with a list of answers the script replies in turn and records each box's arguments. The cases
 * pin the answer words (myok, mycancel, myignore), which buttons each button word shows with which
 * captions and places, the icon picked from the text's punctuation or the icon word, the window
 * size from the line count and longest line, and the initial-focus options. Layout numbers in
 * comments are traced from factors times a line height of 22.
 */
#include "uMessageForm.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Lays the box out and hands it to the check while it is shown; returns the answer word.
QString Show(const QString &text, const QString &buttons, const QString &options, const QString &icon,
             const std::function<void(TfrmMessageForm &)> &check)
{
    // The script lives only for this call, so each Show starts with no scripted answers and only
    // this check.
    TMessageFormScript script;
    script.OnShow = check;
    return ShowMessageForm(QStringLiteral("标题"), text, buttons, options, icon);
}

QList<QPushButton *> VisibleButtons(TfrmMessageForm &f)
{
    QList<QPushButton *> out;
    // Visibility decides, since the form holds all three buttons and an unknown word shows all
    // three.
    for (QPushButton *b : {f.OkBtn, f.CancelBtn, f.IgnoreBtn})
        if (b->isVisible())
            out << b;
    return out;
}

QLabel *VisibleImage(TfrmMessageForm &f)
{
    QLabel *shown = nullptr;
    int count = 0;
    for (QLabel *i : {f.Image1, f.Image2, f.Image3, f.Image4})
        if (i->isVisible()) {
            shown = i;
            ++count;
        }
    // Null unless exactly one image shows, so a check against Image1 also fails when two icons are
    // visible.
    return count == 1 ? shown : nullptr;
}

} // namespace

TEST(MessageForm, OneLineOkBoxIsCentredAndAnswersOkOrCancel)
{
    const QString pressed = Show(QStringLiteral("保存成功"), "myok", "", "", [](TfrmMessageForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("标题"));
        EXPECT_EQ(VisibleImage(f), f.Image1);
        EXPECT_EQ(f.Image1->geometry(), QRect(10, 8, 32, 35));
        ASSERT_EQ(VisibleButtons(f), QList<QPushButton *>{f.OkBtn});
        EXPECT_EQ(f.OkBtn->text(), QStringLiteral("确定(&O)"));
        EXPECT_EQ(f.FormHeight(), 94);                      // Round(22 × 4.2811)
        EXPECT_EQ(f.FormWidth(), 140);                      // the button band 80 + 60
        EXPECT_EQ(f.OkBtn->geometry(), QRect(30, 39, 80, 22));   // top Round(94 × 0.45) − 3
        EXPECT_EQ(f.Label1->text(), QStringLiteral("保存成功"));
        EXPECT_EQ(f.Label1->y(), 18);                       // Round(94 × 0.19)
        EXPECT_EQ(f.focusWidget(), f.OkBtn);
        f.OkBtn->click();
    });
    EXPECT_EQ(pressed, QStringLiteral("myok"));

    // Closing the window without a button answers mycancel, though the box shows no Cancel button.
    const QString closed = Show(QStringLiteral("保存成功"), "myok", "", "", [](TfrmMessageForm &f) { f.close(); });
    EXPECT_EQ(closed, QStringLiteral("mycancel"));
}

TEST(MessageForm, IconFollowsTheTextThenTheIconWord)
{
    const struct {
        const char *text, *icon;
        int image;   // 1 information, 2 stop, 3 question, 4 exclamation
    } cases[] = {
        {"是否删除?", "", 3}, {"已删除!", "", 4}, {"真的?!", "", 2}, {"全角！", "", 1},
        {"是否删除?", "INFO", 1}, {"好", "Stop", 2}, {"好", "question", 3}, {"好", "info2", 4},
        {"好", "unknown", 1},
    };
    // A text ending in "?" gives the question icon, "!" exclamation, "?!" stop, and the full-width
    // "！" matches neither, leaving information; a given icon word overrides the text, matched
    // regardless of case, "info2" giving exclamation and an unknown word information.
    for (const auto &c : cases) {
        Show(QString::fromUtf8(c.text), "myok", "", QString::fromUtf8(c.icon), [&c](TfrmMessageForm &f) {
            const QList<QLabel *> images{f.Image1, f.Image2, f.Image3, f.Image4};
            EXPECT_EQ(VisibleImage(f), images[c.image - 1]) << c.text << " " << c.icon;
        });
    }
}

TEST(MessageForm, ButtonWordsGiveButtonsCaptionsAndPlaces)
{
    const struct {
        const char *word;
        QStringList captions;   // of the visible buttons, left to right
        QList<int> lefts;
        int width, height;
    } cases[] = {
        {"myok", {"确定(&O)"}, {30}, 140, 94},
        {"myyes", {"是(&Y)"}, {30}, 140, 94},
        {"mycancel", {"取消(&C)"}, {30}, 140, 94},
        {"myno", {"否(&N)"}, {30}, 140, 94},
        {"myignore", {"忽略(&I)"}, {30}, 140, 94},
        // two buttons: band 2 × 80 + 12 + 60 = 232; lefts 116 − 12 − 80 and 116 + 12
        {"myokcancel", {"确定(&O)", "取消(&C)"}, {24, 128}, 232, 99},
        {"MyYesNo", {"是(&Y)", "否(&N)"}, {24, 128}, 232, 99},
        {"myokignore", {"确定(&O)", "忽略(&I)"}, {24, 128}, 232, 99},
        {"myyesignore", {"是(&Y)", "忽略(&I)"}, {24, 128}, 232, 99},
        {"mycancelignore", {"取消(&C)", "忽略(&I)"}, {24, 128}, 232, 99},
        // three buttons: band 3 × 80 + 28 + 60 = 328; Cancel centred at 124
        {"myokcancelignore", {"确定(&O)", "取消(&C)", "忽略(&I)"}, {30, 124, 218}, 328, 99},
        {"myyesnoignore", {"是(&Y)", "否(&N)", "忽略(&I)"}, {30, 124, 218}, 328, 99},
        // an unknown word: three buttons with their design captions and places
        {"whatever", {"确定", "取消", "忽略"}, {51, 139, 227}, 328, 99},
    };
    // Worked places: one button in a band of 140 sits at (140 − 80) / 2 = 30; three buttons in 328
    // centre Cancel at 164 − 40 = 124, with OK at 124 − 94 = 30 and Ignore at 124 + 94 = 218; the
    // unknown word keeps design lefts 88 apart.
    for (const auto &c : cases) {
        Show(QStringLiteral("好"), c.word, "", "", [&c](TfrmMessageForm &f) {
            QStringList captions;
            QList<int> lefts;
            for (QPushButton *b : VisibleButtons(f)) {
                captions << b->text();
                lefts << b->x();
                // For one line the top is Round(height × 0.45) − 3: 94 gives 42 − 3 = 39 and 99
                // gives 45 − 3 = 42.
                EXPECT_EQ(b->y(), int(std::lround(f.FormHeight() * 0.45)) - 3) << c.word;
                EXPECT_EQ(b->size(), QSize(80, 22));
            }
            EXPECT_EQ(captions, c.captions) << c.word;
            EXPECT_EQ(lefts, c.lefts) << c.word;
            EXPECT_EQ(f.FormWidth(), c.width) << c.word;
            EXPECT_EQ(f.FormHeight(), c.height) << c.word;
        });
    }
}

TEST(MessageForm, ResultWordsOfButtonsAndKeys)
{
    // The pointer to member lets each case name the button field to click; key sends the key to
    // the form itself.
    const auto press = [](QPushButton *TfrmMessageForm::*button) {
        return [button](TfrmMessageForm &f) { (f.*button)->click(); };
    };
    const auto key = [](Qt::Key k) { return [k](TfrmMessageForm &f) { QTest::keyClick(&f, k); }; };

    // In a yes/no box Yes is OkBtn and No is CancelBtn, so the answers stay myok and mycancel
    // whatever the captions say.
    EXPECT_EQ(Show("好", "MyYesNo", "", "", press(&TfrmMessageForm::OkBtn)), "myok");
    EXPECT_EQ(Show("好", "MyYesNo", "", "", press(&TfrmMessageForm::CancelBtn)), "mycancel");
    EXPECT_EQ(Show("好", "myokignore", "", "", press(&TfrmMessageForm::IgnoreBtn)), "myignore");
    EXPECT_EQ(Show("好", "myokcancel", "", "", key(Qt::Key_Return)), "myok");
    EXPECT_EQ(Show("好", "myokcancel", "", "", key(Qt::Key_Escape)), "mycancel");
    EXPECT_EQ(Show("好", "mycancel", "", "", key(Qt::Key_Escape)), "mycancel");
    EXPECT_EQ(Show("好", "myokignore", "", "", key(Qt::Key_Escape)), "myignore");   // no Cancel: Esc is Ignore
    // The letter of a button alone presses it, as in the desktop's own boxes.
    EXPECT_EQ(Show("好", "myyesno", "", "", key(Qt::Key_N)), "mycancel");
    // Y presses Yes even while the focus starts on the No button.
    EXPECT_EQ(Show("好", "myyesno", "initiatcancel", "", key(Qt::Key_Y)), "myok");
    Show("好", "myok", "", "", [](TfrmMessageForm &f) {
        QTest::keyClick(&f, Qt::Key_N);   // no button of that letter
        // A letter that names no visible button leaves the box open.
        EXPECT_TRUE(f.isVisible());
    });
    // Esc does nothing when neither Cancel nor Ignore is shown.
    Show("好", "myok", "", "", [](TfrmMessageForm &f) {
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
    });
}

TEST(MessageForm, InitialFocusOptions)
{
    const struct {
        const char *buttons, *options;
        const char *answer;   // Enter presses the focused button
    } cases[] = {
        {"myokcancel", "initiatcancel", "mycancel"},
        {"myokcancel", "InitiatOk", "myok"},
        {"myokcancel", "initiatignore", "myok"},          // no Ignore: OK
        {"myokcancelignore", "initiatignore", "myignore"},
        {"mycancelignore", "", "mycancel"},               // no OK: Cancel
        {"myokcancelignore", "initiatcancel initiatok", "mycancel"},   // the later option wins
    };
    // Focus words match regardless of case; when the named button is hidden focus falls to OK, and
    // without OK to Cancel.
    for (const auto &c : cases)
        EXPECT_EQ(Show("好", c.buttons, c.options, "",
                       [](TfrmMessageForm &f) { QTest::keyClick(&f, Qt::Key_Return); }),
                  QLatin1String(c.answer))
            << c.buttons << " " << c.options;
}

TEST(MessageForm, LinesSplitAtCarriageReturnsSizeTheWindow)
{
    // Three lines use a height factor of 5.55, a button factor of 0.55 and a label factor of 0.1;
    // each label sits 12 + 5 = 17 below the one before.
    Show(QStringLiteral("第一行\r第二行\r第三行"), "myok", "", "", [](TfrmMessageForm &f) {
        EXPECT_EQ(f.Label1->text(), QStringLiteral("第一行"));
        EXPECT_EQ(f.Label2->text(), QStringLiteral("第二行"));
        EXPECT_EQ(f.Label3->text(), QStringLiteral("第三行"));
        EXPECT_EQ(f.Label4->text(), QString());
        EXPECT_EQ(f.FormHeight(), 122);   // Round(22 × 5.55)
        EXPECT_EQ(f.OkBtn->y(), 64);      // Round(122 × 0.55) − 3
        EXPECT_EQ(f.Label1->y(), 12);     // Round(122 × 0.1)
        EXPECT_EQ(f.Label2->y(), 12 + 12 + 5);
        EXPECT_EQ(f.Label3->y(), 12 + 2 * (12 + 5));
    });
    Show(QStringLiteral("1\r2\r3\r4"), "myokcancel", "", "", [](TfrmMessageForm &f) {
        EXPECT_EQ(f.Label4->text(), QStringLiteral("4"));
        EXPECT_EQ(f.FormHeight(), 144);   // Round(22 × 6.55)
        EXPECT_EQ(f.OkBtn->y(), 91);      // Round(144 × 0.65) − 3
    });
    Show(QStringLiteral("a\rb"), "myokcancel", "", "", [](TfrmMessageForm &f) {
        EXPECT_EQ(f.FormHeight(), 99);
        EXPECT_EQ(f.OkBtn->y(), 42);      // Round(99 × 0.45) − 3
        EXPECT_EQ(f.Label1->y(), 10);     // Round(99 × 0.1)
    });
}

TEST(MessageForm, LongTextWidensWindowAndCentresLabels)
{
    // The longest line counts GBK bytes, its carriage return included: 20 × 2 + 1 = 41.
    const QString line = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    // Here the long line ends the text with no carriage return after it, so it counts 40 bytes;
    // the window is the label width plus 85 once that beats the two-button band of 232, and labels
    // start at half the spare width plus 14.
    Show(QStringLiteral("ab\r") + line, "myokcancel", "center", "", [](TfrmMessageForm &f) {
        const int charWidth = QFontMetrics(f.Label1->font()).horizontalAdvance(u'中');
        const int labelWidth = 40 * charWidth / 2;
        ASSERT_GT(labelWidth + 85, 232);
        EXPECT_EQ(f.FormWidth(), labelWidth + 85);
        EXPECT_EQ(f.Label2->width(), labelWidth);
        EXPECT_EQ(f.Label1->x(), (f.FormWidth() - labelWidth) / 2 + 14);
        EXPECT_TRUE(f.Label1->alignment() & Qt::AlignHCenter);
        // OK stays 12 + 80 left of the window's centre, as in the two-button band.
        EXPECT_EQ(f.OkBtn->x(), f.FormWidth() / 2 - 12 - 80);
    });
}

TEST(MessageForm, LeftJustifiedLabelsAreSizedToTheirText)
{
    const QString line = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    // The trailing carriage return makes the long line count 41 bytes; every label starts at the
    // left edge worked out from that width but is only as wide as its own text.
    Show(QStringLiteral("ab\r") + line + QStringLiteral("\r"), "myok", "", "", [&](TfrmMessageForm &f) {
        const QFontMetrics metrics(f.Label1->font());
        const int labelWidth = 41 * metrics.horizontalAdvance(u'中') / 2;
        const int left = (f.FormWidth() - labelWidth) / 2 + 14;
        EXPECT_EQ(f.Label1->geometry().left(), left);
        EXPECT_EQ(f.Label2->geometry().left(), left);
        EXPECT_EQ(f.Label1->width(), metrics.horizontalAdvance(QStringLiteral("ab")));
        EXPECT_EQ(f.Label2->width(), metrics.horizontalAdvance(line));
        EXPECT_LT(f.Label1->width(), f.Label2->width());
        EXPECT_EQ(f.Label3->width(), 0);  // no line
        EXPECT_TRUE(f.Label1->alignment() & Qt::AlignLeft);
    });
}

TEST(MessageForm, ScriptGivesAnswersInTurnAndRecordsTheBoxes)
{
    // Scripted answers are used in order and, once spent, the box answers mycancel as if closed;
    // every call is recorded with its caption, text, buttons, options, icon and result, including
    // the overload that writes the answer into a string.
    TMessageFormScript script({"myok", "myignore"});
    EXPECT_EQ(ShowMessageForm("一", "甲", "myokcancel", "", "info"), "myok");
    QString result;
    ShowMessageForm("二", "乙", "myokignore", "center", "stop", result);
    EXPECT_EQ(result, "myignore");
    EXPECT_EQ(ShowMessageForm("三", "丙", "myok", "", ""), "mycancel");   // none left: closed
    ASSERT_EQ(script.Shown.size(), 3);
    EXPECT_EQ(script.Shown[1].Caption, QStringLiteral("二"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("乙"));
    EXPECT_EQ(script.Shown[1].Buttons, QStringLiteral("myokignore"));
    EXPECT_EQ(script.Shown[1].Options, QStringLiteral("center"));
    EXPECT_EQ(script.Shown[1].Icon, QStringLiteral("stop"));
    EXPECT_EQ(script.Shown[2].Result, QStringLiteral("mycancel"));
}
