// The picker, the subject selector and the card dispatcher as the operator drives them,
// against the demonstration set.

#include "LoggedInTest.h"

#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "SystemOptions.h"
#include "uAccSelBasicInfo.h"
#include "uCardDispatch.h"
#include "uMessageForm.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// Runs `act` on the next modal window once it shows (the call that opens it waits in exec());
// a window that `act` leaves open is closed without a result, so a failing test never hangs.
void WhenModal(std::function<void(QWidget *)> act)
{
    // Both are on the heap so they outlive this call; each exit below frees them.
    auto *tries = new int(0);
    auto *poll = new std::function<void()>;
    *poll = [act, tries, poll] {
        // Until a visible modal widget exists, the poll reschedules itself.
        if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible()) {
            // QPointer turns null if act deletes the window, so the check below never touches a
            // freed widget.
            QPointer<QWidget> window = w;
            act(w);
            // Rejecting a dialog still open ends the caller's exec(), so an act that failed early
            // cannot hang the test.
            if (window && window->isVisible())
                if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                    dialog->reject();
            delete tries;
            delete poll;
            return;
        }
        // 200 tries at 10 ms is about two seconds before the test fails.
        if (++*tries > 200) {
            ADD_FAILURE() << "no modal window";
            delete tries;
            delete poll;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    // Zero delay: the first poll runs once the event loop, entered by the caller's exec(), handles
    // timers.
    QTimer::singleShot(0, *poll);
}

// Row 0 is the header; codes in column 1 run until the first empty cell.
QStringList GridCodes(TfrmSelectBasicInfo *w)
{
    QStringList codes;
    for (int r = 1; r < w->MainGrid->RowCount() && !w->MainGrid->Cells(1, r).isEmpty(); ++r)
        codes << w->MainGrid->Cells(1, r);
    return codes;
}

void Press(TfrmSelectBasicInfo *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Keys go to the grid, where the operator's focus would be.
    QTest::keyClick(w->MainGrid, Qt::Key(key), mods);
}

// Enter on a row: opens a class, picks anything else.
void ChooseRow(TfrmSelectBasicInfo *w, int row)
{
    // The current row moves first, so Return acts on it.
    w->MainGrid->SetRow(row);
    Press(w, Qt::Key_Return);
}

// The pickers read the options and default subjects the login loaded.
class Pickers : public LoggedInTest
{
protected:
    // Removes the card callbacks of all kinds and the remembered picker positions, so no test
    // leaks into the next.
    void TearDown() override
    {
        RegisterBasicInfoCard("ABCSDEJMZ", nullptr);
        ClearPickerCache();
        LoggedInTest::TearDown();
    }
};

} // namespace

TEST_F(Pickers, EachKindOpensOnItsRows)
{
    const struct {
        QChar kind;
        QString caption;
        QStringList codes;
    } cases[] = {
        {'D', "部门选择框", {"01", "02", "03", "04", "05"}},
        {'C', "客户选择框", {"01", "02"}},
        {'Z', "地区选择框", {"01", "02", "03"}},
        {'J', "结算方式选择框", {"01", "02", "03", "04", "05", "06"}},
        {'M', "项目信息选择框", {"01", "02"}},
        {'E', "职员选择框", {"001", "002", "003", "004", "005", "006", "007"}},
        {'K', "仓库选择框", {}},
        {'A', "请选择科目", {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto &c : cases) {
        // Captured by reference: the handler runs inside SelectBasicInfo below, while c is still
        // alive.
        WhenModal([&](QWidget *w) {
            auto *picker = qobject_cast<TfrmSelectBasicInfo *>(w);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), c.caption);
            EXPECT_EQ(GridCodes(picker), c.codes) << c.caption.toStdString();
            // The grid keeps 18 rows whatever the code count; GridCodes stops at the blank ones.
            EXPECT_EQ(picker->MainGrid->RowCount(), 18);
            EXPECT_EQ(picker->MainGrid->Cells(0, 0), "行号");
            // Escape closes without a choice, so SelectBasicInfo returns false.
            Press(picker, Qt::Key_Escape);
        });
        TAccBaseArray result;
        // Kind 'A' gets a root class passed; the others pass an empty one.
        EXPECT_FALSE(SelectBasicInfo('Q', c.kind, '0', "", c.kind == u'A' ? "00000" : "", "", 0, result));
    }
}

// The grid as the operator sees it: every row that is not the current one shows its text on the
// window's background (or the zebra shade), never on black.
TEST_F(Pickers, UnselectedRowsShowTheirTextOnTheWindowBackground)
{
    for (QChar kind : {u'E', u'Z', u'D'}) {
        WhenModal([&](QWidget *w) {
            auto *picker = qobject_cast<TfrmSelectBasicInfo *>(w);
            ASSERT_NE(picker, nullptr);
            TStringExGrid *grid = picker->MainGrid;
            // Row 1 is made current so that rows 2 to 5 are all unselected.
            grid->SetRow(1);
            const QImage img = grid->viewport()->grab().toImage();
            EXPECT_EQ(grid->Color(), grid->palette().color(QPalette::Base));
            for (int row = 2; row < 6; ++row) {
                const QRect cell = grid->CellRect(2, row);
                const QColor expected = grid->DrawZebra() && row % 2 == 0 ? grid->ZebraColor() : grid->Color();
                // A pixel near the cell's right edge, away from the text, must be the zebra shade
                // on even rows when zebra drawing is on. Otherwise it must be the plain grid
                // colour.
                EXPECT_EQ(img.pixelColor(cell.right() - 2, cell.center().y()), expected) << QString(kind).toStdString() << row;
                if (!grid->Cells(2, row).isEmpty()) {
                    // Counts dark pixels along the cell's middle line. Lightness under 110 of 255
                    // is taken as text, and only cells with text are checked.
                    int dark = 0;
                    for (int x = cell.left(); x < cell.right(); ++x)
                        dark += img.pixelColor(x, cell.center().y()).lightness() < 110;
                    EXPECT_GT(dark, 0) << QString(kind).toStdString() << row;
                }
            }
            Press(picker, Qt::Key_Escape);
        });
        TAccBaseArray result;
        EXPECT_FALSE(SelectBasicInfo('Q', kind, '0', "", "", "", 0, result));
    }
}

TEST_F(Pickers, OpensAClassAndPicksARow)
{
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        // Row 3 is a class; its number cell carries the arrow.
        EXPECT_EQ(picker->MainGrid->Cells(0, 3), "3 ↓");
        // Return on a class opens its level, so Level becomes 1.
        ChooseRow(picker, 3);
        EXPECT_EQ(picker->Level, 1);
        EXPECT_EQ(GridCodes(picker), QStringList({"0301", "0302"}));
        // Return on row 2 of that level, 0302, chooses it and closes the picker.
        ChooseRow(picker, 2);
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].SelfID, "0000300002");
    EXPECT_EQ(result[0].LongName, "销售二部");
    EXPECT_EQ(result[0].IndexID, 5);
    // Every pick remembers its place.
    EXPECT_EQ(PickerCacheSlot(2).CurrentID, "0000300002");
    // Slot 2 holds the department picker's place; ClearPickerCache resets its Level to -1.
    EXPECT_EQ(PickerCacheSlot(2).Level, 1);
    ClearPickerCache();
    EXPECT_EQ(PickerCacheSlot(2).Level, -1);
}

TEST_F(Pickers, DirectMatchOfCodeAndNameWithoutAWindow)
{
    TAccBaseArray result;
    // Mode '1' matches by code and '2' by name. A single match returns with no window.
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '1', "0301", "", "", 0, result));
    EXPECT_EQ(result[0].SelfID, "0000300001");
    ASSERT_TRUE(SelectBasicInfo('Q', 'C', '2', "广州南粤商行", "", "", 0, result));
    EXPECT_EQ(result[0].CodeName, "0104");
    EXPECT_EQ(result[0].prepPrice, 1);

    // Several matches show as a search result, where 增加 does nothing.
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        EXPECT_TRUE(picker->FilterShown);
        EXPECT_EQ(GridCodes(picker), QStringList({"03", "0301", "0302"}));
        EXPECT_EQ(picker->edtFiltrate->text(), "03");
        Press(picker, Qt::Key_Escape);
    });
    // Three matches open the picker in search view with the text filled; Escape gives false.
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '1', "03", "", "", 0, result));
}

TEST_F(Pickers, FilterAsTypedFindsByCodePinyinOrNameAndEnterChooses)
{
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        QLineEdit *filter = picker->edtFiltrate;
        filter->setFocus();
        QTest::keyClicks(filter, "wf");   // pinyin initials of 王芳
        // The list follows the text only after a pause, so each check waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return GridCodes(picker) == QStringList{"003"}; }))
            << GridCodes(picker).join(u',').toStdString();
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClick(filter, Qt::Key_Backspace);
        // Clearing the text brings back all seven and leaves the search view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return GridCodes(picker).size() == 7; }));
        EXPECT_FALSE(picker->FilterShown);
        QTest::keyClicks(filter, "00");
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker->FilterShown; }));
        QTest::keyClick(filter, Qt::Key_Down);   // the arrows move in the list, the text keeps the focus
        // Down moves the grid from row 1 to row 2 while the box keeps focus.
        EXPECT_EQ(picker->MainGrid->Row(), 2);
        filter->clear();
        // A key event with text and no key code, the way an input method sends it.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("李"));
        QApplication::sendEvent(filter, &typed);   // a Chinese text is a name whatever the box says
        QTest::keyClick(filter, Qt::Key_Return);          // before the pause: searched, then chosen
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'E', '0', "", "", "", 0, result));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].LongName, "李娜");
}

TEST_F(Pickers, AllChoiceAndClassChoice)
{
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        // With pickAll, 全部 shows and 分类 does not.
        EXPECT_TRUE(picker->tbAll->isVisible());
        EXPECT_FALSE(picker->tbClass->isVisible());
        picker->tbAll->trigger();
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'C', '0', "", "", "", pickAll, result));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].SelfID, "00000");
    // The all-choice returns one record named for the whole kind.
    EXPECT_EQ(result[0].LongName, "所有客户");

    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        // Row 3 is the class 03; pickClass returns it with its member count in NodeSum.
        picker->MainGrid->SetRow(3);
        picker->tbClass->trigger();
    });
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", pickClass, result));
    EXPECT_EQ(result[0].SelfID, "00003");
    EXPECT_EQ(result[0].NodeSum, 2);
}

TEST_F(Pickers, MarksAndRanges)
{
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        picker->MainGrid->SetRow(1);
        Press(picker, Qt::Key_Space);
        EXPECT_EQ(picker->MainGrid->Cells(0, 1), "1√");
        picker->MainGrid->SetRow(3);
        Press(picker, Qt::Key_Space);   // a class is never marked
        EXPECT_EQ(picker->MainGrid->Cells(0, 3), "3 ↓");
        // MarkRange follows the anchor's state: rows 4 and 5 are marked first, then row 4 alone is
        // cleared.
        picker->AnchorRow = 4;
        picker->MarkRange(4, 5);        // from an unmarked anchor: marks
        picker->MarkRange(4, 4);        // from the now marked anchor: clears
        // pickMarks returns the marked rows in grid order.
        Press(picker, Qt::Key_Return);
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", pickMarks, result));
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].CodeName, "01");
    EXPECT_EQ(result[1].CodeName, "05");

    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        // Ctrl+A moves to the first row.
        Press(picker, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(picker->MainGrid->Row(), 1);
        Press(picker, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(picker->SelectedRows(), 1);   // nothing marked: the current row
        Press(picker, Qt::Key_Escape);
    });
    // Escape gives false even with a row counted.
    EXPECT_FALSE(SelectBasicInfo('Q', 'J', '0', "", "", "", pickMarks, result));
}

TEST_F(Pickers, AddNeedsTheKindsRightAndReachesItsCard)
{
    QList<QChar> opened;
    // The callback for B and D records each action and reports no save.
    RegisterBasicInfoCard("BD", [&](int row, int flag, QChar action, TClientDataSet *ds) {
        opened << action;
        EXPECT_EQ(row, 1);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(ds, dm().TSeleDataSet);
        return false;
    });
    // 张伟, whose only group grants no right.
    addOperatorInOwnGroup(QStringLiteral("00001"), QString(500, u'0'));
    changeOperator("张伟");
    TMessageFormScript seam;
    // D is refused with a message; B reaches its card with action 'A'.
    for (QChar kind : {QChar('D'), QChar('B')}) {
        WhenModal([](QWidget *w) {
            auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
            picker->tbAdd->trigger();
            Press(picker, Qt::Key_Escape);
        });
        TAccBaseArray result;
        SelectBasicInfo('Q', kind, '0', "", "", "", 0, result);
    }
    ASSERT_EQ(seam.Shown.size(), 1);   // departments need right 317; units need none
    EXPECT_EQ(seam.Shown[0].Text, "您没新增此类其本信息的权限。");
    EXPECT_EQ(opened, QList<QChar>({'A'}));

    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        // Kind O offers no add: the button is hidden.
        EXPECT_FALSE(picker->tbAdd->isVisible());
        Press(picker, Qt::Key_Escape);
    });
    TAccBaseArray result;
    SelectBasicInfo('Q', 'O', '0', "", "", "", 0, result);
}

TEST_F(Pickers, ParentClassOpensItsLevelAndAnUnknownOneSaysSo)
{
    // Parent 00002 opens the picker already inside that class.
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        EXPECT_EQ(picker->Level, 1);
        EXPECT_EQ(GridCodes(picker), QStringList({"0201"}));
        Press(picker, Qt::Key_Escape);   // projects: going up from a class closes
    });
    TAccBaseArray result;
    EXPECT_FALSE(SelectBasicInfo('Q', 'M', '0', "", "00002", "", 0, result));

    TMessageFormScript seam;
    // An unknown parent opens no window; the message names it.
    EXPECT_FALSE(SelectBasicInfo('Q', 'M', '0', "", "00009", "", 0, result));
    ASSERT_EQ(seam.Shown.size(), 1);
    EXPECT_TRUE(seam.Shown[0].Text.contains("00009"));
}

TEST_F(Pickers, CashAndBankView)
{
    // Root 0000100004 gives the cash and bank view of 1001 and 1002, without the filter box.
    WhenModal([](QWidget *w) {
        auto *picker = static_cast<TfrmSelectBasicInfo *>(w);
        EXPECT_EQ(GridCodes(picker), QStringList({"1001", "1002"}));
        EXPECT_FALSE(picker->edtFiltrate->isVisible());
        ChooseRow(picker, 2);   // the bank subject has accounts of its own
        EXPECT_EQ(GridCodes(picker), QStringList({"100201", "100202"}));
        // Escape inside a level goes back up and does not close.
        Press(picker, Qt::Key_Escape);   // back to the two rows
        EXPECT_EQ(GridCodes(picker), QStringList({"1001", "1002"}));
        ChooseRow(picker, 1);
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'A', '0', "", "0000100004", "", 0, result));
    EXPECT_EQ(result[0].LongName, "库存现金");
}

TEST_F(Pickers, NestedPickerFromACard)
{
    // The D card opens an area picker of its own and then claims a save.
    RegisterBasicInfoCard("D", [&](int, int, QChar, TClientDataSet *) {
        WhenModal([](QWidget *w) {
            auto *inner = static_cast<TfrmSelectBasicInfo *>(w);
            // Both the outer and the inner picker are open.
            EXPECT_EQ(TfrmSelectBasicInfo::OpenWindows(), 2);
            // Row 3 of the area level is 华南.
            ChooseRow(inner, 3);
        });
        TAccBaseArray areas;
        EXPECT_TRUE(SelectBasicInfo('Q', 'Z', '0', "", "", "", 0, areas));
        EXPECT_EQ(areas.value(0).LongName, "华南");
        return true;
    });
    WhenModal([](QWidget *w) {
        auto *outer = static_cast<TfrmSelectBasicInfo *>(w);
        outer->tbAdd->trigger();   // the card opened a picker of its own and saved
        // After the card returns true, the outer list loads again.
        EXPECT_EQ(GridCodes(outer).size(), 5);   // listed again after the save
        ChooseRow(outer, 2);
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result));
    EXPECT_EQ(result[0].LongName, "财务部");
}

TEST_F(Pickers, SubjectSelectorTreeAndSearch)
{
    TAccBase record;
    // '1' matches by code; one match fills record directly.
    ASSERT_TRUE(SelectSubject('Q', "1001", '1', record, false));   // one match: no window
    EXPECT_EQ(record.SelfID, "0000100003");
    TAccBaseArray viaPicker;
    // The same kind of search, by pinyin, through SelectBasicInfo with kind 'A'.
    ASSERT_TRUE(SelectBasicInfo('Q', 'A', '1', "yhck", "", "", 0, viaPicker));
    ASSERT_EQ(viaPicker.size(), 1);
    EXPECT_EQ(viaPicker[0].LongName, "银行存款");

    WhenModal([](QWidget *w) {
        auto *form = qobject_cast<TfrmSubjectSelect *>(w);
        ASSERT_NE(form, nullptr);
        // A text with no match shows the whole tree of seven top classes.
        EXPECT_EQ(form->tvSubject->topLevelItemCount(), 7);   // nothing matched: the whole tree
        QTreeWidgetItem *assets = form->tvSubject->topLevelItem(0);
        EXPECT_EQ(assets->text(0), "1－资产类");
        EXPECT_EQ(TfrmSubjectSelect::NodeImage(assets), 2);
        form->tvSubject->setCurrentItem(assets);
        // Ok on a class without AllowNode expands it instead of choosing.
        form->btnOkClick();   // a class without AllowNode opens
        EXPECT_TRUE(assets->isExpanded());
        form->tvSubject->setCurrentItem(assets->child(1));
        EXPECT_EQ(assets->child(1)->childCount(), 2);   // 1002 holds the demo's two bank accounts
        // The second child of 1002 is 100202, chosen by Ok.
        form->tvSubject->setCurrentItem(assets->child(1)->child(1));
        form->btnOkClick();
    });
    ASSERT_TRUE(SelectSubject('Q', "nothing-like-it", '1', record, false));
    EXPECT_EQ(record.CodeName, "100202");
}

TEST_F(Pickers, SubjectListMultiChoice)
{
    TSubjectList list;
    // 1001 starts in the list, so it shows in the chosen panel and is marked in the tree.
    list.Add("0000100003", "库存现金", "1001", 0);
    WhenModal([](QWidget *w) {
        auto *form = static_cast<TfrmSubjectSelect *>(w);
        EXPECT_TRUE(form->pnlSelected->isVisible());
        EXPECT_EQ(form->lbSelected->count(), 1);
        EXPECT_TRUE(TfrmSubjectSelect::NodeChosen(form->NodeOfSelfID("0000100003")));
        TMessageFormScript seam;
        form->tvSubject->setCurrentItem(form->NodeOfSelfID("00002"));
        // The whole class 00002 is added; its members can then not be added alone.
        form->acAddAllExecute();                                    // a whole class
        form->tvSubject->setCurrentItem(form->NodeOfSelfID("0000200003"));
        form->acAddExecute();                                       // under a chosen class: refused
        ASSERT_EQ(seam.Shown.size(), 1);
        EXPECT_EQ(seam.Shown[0].Text, "该节点或该节点的父类已经被选中，不能再选择！");
        form->lbSelected->setCurrentRow(1);
        // Removing the class at row 1 lets its member be added.
        form->acRemoveExecute();                                    // the class goes again
        form->acAddExecute();
        EXPECT_EQ(form->List.Count(), 2);
        // Filter text left at Ok does not change the chosen list.
        form->edtFilter->setText("cwb");
        form->btnOkClick();
    });
    ASSERT_TRUE(SelectSubjectList(list, 0, true, false));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetSelfID(1), "0000200003");

    WhenModal([](QWidget *w) { static_cast<TfrmSubjectSelect *>(w)->reject(); });
    // A copy is kept to show that a cancel leaves the list unchanged.
    TSubjectList untouched = list;
    EXPECT_FALSE(SelectSubjectList(list, 0, true, false));
    EXPECT_EQ(list.GetSelfIDText(), untouched.GetSelfIDText());
}

TEST_F(Pickers, DispatcherOpensTheCardOfTheKind)
{
    QList<QString> calls;
    // One callback serves all nine kinds and returns true only for action R.
    RegisterBasicInfoCard("ABCSDEJMZ", [&](int row, int flag, QChar action, TClientDataSet *) {
        calls << QStringLiteral("%1%2%3").arg(row).arg(flag).arg(action);
        return action == u'R';
    });
    // Kinds without a card return false without calling any callback.
    for (QChar kind : {'K', 'T', 'F', 'O', 'R', 'X'})
        EXPECT_FALSE(EditBasicInfo(1, 0, kind, 'A', nullptr)) << kind.toLatin1();
    EXPECT_TRUE(calls.isEmpty());
    // D with action F reaches the callback as row 0, flag 0, F, and returns false.
    EXPECT_FALSE(EditBasicInfo(0, 0, 'D', 'F', nullptr));
    EXPECT_EQ(calls, QList<QString>({"00F"}));

    // A unit opens in the card of its own type.
    QList<QChar> kinds;
    // Each unit card records its letter and returns true when the opened SelfID has 10 characters.
    for (QChar k : {'C', 'S', 'B'})
        RegisterBasicInfoCard(QString(k), [&kinds, k](int, int, QChar, TClientDataSet *ds) {
            kinds << k;
            return ds->FieldByName("SelfID").AsString().size() == 10;
        });
    // The unit's own type chooses the card, whatever letter is asked for.
    EXPECT_TRUE(ShowBasicInfoRecord('C', "0000200001"));   // a supplier
    EXPECT_TRUE(ShowBasicInfoRecord('S', "0000100002"));   // a customer
    // O also opens the card of the unit's type, here C.
    EXPECT_TRUE(ShowBasicInfoRecord('O', "0000100002"));
    EXPECT_EQ(kinds, QList<QChar>({'S', 'C', 'C'}));
    // A blank id returns false.
    EXPECT_FALSE(ShowBasicInfoRecord('D', "  "));
    TMessageFormScript seam;
    EXPECT_FALSE(ShowBasicInfoRecord('D', "99999"));
    EXPECT_EQ(seam.Shown.size(), 1);
}

TEST_F(Pickers, BrokenOrCircularParentChainSaysSoWithoutAWindow)
{
    // a and b name each other as parent, and c names a parent that no row has. NodeSum 1 makes
    // each of them a class.
    const QString a = "0009900001000010000100001", b = "00099000010000100001", c = "00099000020000100001";
    Exec(QStringLiteral("INSERT INTO AAAAABS (SelfID, ParentID, LongName, CodeName, NodeSum) VALUES "
                        "('%1','%2','甲','X1',1),('%2','%1','乙','X2',1),('%3','0009900002','丙','X3',1)")
             .arg(a, b, c));
    TMessageFormScript seam;
    TAccBaseArray result;
    // Opening under a, the parent chain never ends; a message is shown and no window opens.
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", a, "", 0, result));   // a's grandparent is a again
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", c, "", 0, result));
    // Cleanup comes before the ASSERT, so a wrong count does not leave the rows behind.
    Exec(QStringLiteral("DELETE FROM AAAAABS WHERE SelfID IN ('%1','%2','%3')").arg(a, b, c));
    ASSERT_EQ(seam.Shown.size(), 2);
    EXPECT_EQ(seam.Shown[0].Text, QStringLiteral("找不到上级分类：%1").arg(a));
    // Each message names where the chain stopped: a for the cycle, the missing parent for c.
    EXPECT_EQ(seam.Shown[1].Text, QStringLiteral("找不到上级分类：0009900002"));
}
