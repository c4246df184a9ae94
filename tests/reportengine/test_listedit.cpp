// The argument box's lookup: its query's rows offered under the box, the parameter taken
// from the typed text, and the names it checks against the query.

#include "ClientDataSet.h"
#include "Messages.h"
#include "SocketConnection.h"
#include "ZrListEdit.h"
#include "uMessageForm.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Subjects by code from a provider that answers as "Code LIKE :Code" would; without the
// parameter it gives all of them.
class TSubjectQuery : public TClientDataSet
{
public:
    explicit TSubjectQuery(bool withParam)
    {
        ProviderName = QStringLiteral("SubjectProvider");
        RemoteServer = &m_connection;
        if (withParam)
            Params.CreateParam(TFieldType::ftString, QStringLiteral("Code"), TParamType::ptInput);
        Open();
    }
    QStringList Asked;

protected:
    wire::DataPacket DoGetRecords(int, const QString &, TParams &params) override
    {
        const TParam *param = params.FindParam(QStringLiteral("Code"));
        const QString like = param ? param->AsString() : QStringLiteral("%");
        Asked << like;
        wire::DataPacket packet;
        packet.fields = {{QStringLiteral("Code")}, {QStringLiteral("Name")}};
        const QString begins = QString(like).remove(QLatin1Char('%'));
        for (const auto &[code, name] : {std::pair{QStringLiteral("1001"), QStringLiteral("库存现金")},
                                         {QStringLiteral("1002"), QStringLiteral("银行存款")},
                                         {QStringLiteral("100201"), QStringLiteral("工商银行")},
                                         {QStringLiteral("2202"), QStringLiteral("应付账款")}})
            if (code.startsWith(begins))
                packet.rows << QVariantList{code, name};
        return packet;
    }

private:
    TSocketConnection m_connection;
};

class ListEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 120);
        new QVBoxLayout(&window);
        window.layout()->addWidget(&edit);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit.OnAfterGetData = [this](TClientDataSet &) { ++gotData; };
    }
    void Use(TSubjectQuery &query, bool withParam)
    {
        edit.SetHelpQuery(&query);
        edit.SetResultFieldName(QStringLiteral("Code"));
        if (withParam)
            edit.SetParamName(QStringLiteral("Code"));
        query.Asked.clear();
    }
    void Type(const QString &text)
    {
        edit.setFocus();
        edit.clear();
        QTest::keyClicks(&edit, text);
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < edit.List()->Grid->rowCount(); ++row)
            texts << edit.List()->Grid->item(row, column)->text();
        return texts;
    }
    QPoint RowPoint(int row) const { return edit.List()->Grid->visualItemRect(edit.List()->Grid->item(row, 0)).center(); }

    QWidget window;
    TZrListEdit edit;
    int gotData = 0;
};

TEST_F(ListEdit, TheTypedTextAsksTheQueryAndOneRowFillsTheBox)
{
    TSubjectQuery query(true);
    Use(query, true);
    Type(QStringLiteral("22"));
    EXPECT_TRUE(edit.CanPulldown());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(query.Asked, QStringList{QStringLiteral("22%")});
    EXPECT_EQ(edit.text(), QStringLiteral("2202"));
    EXPECT_FALSE(edit.PullDowned());
    EXPECT_EQ(gotData, 1);

    // Nothing begins so: the text stays, and counts as typed.
    Type(QStringLiteral("9"));
    QTest::keyClick(&edit, Qt::Key_Insert);
    EXPECT_EQ(edit.text(), QStringLiteral("9"));
    EXPECT_FALSE(edit.PullDowned());
    EXPECT_TRUE(edit.CanPulldown());
    EXPECT_EQ(gotData, 1);

    // A text that was put there, not typed, is left alone by Enter; the button asks for all.
    query.Asked.clear();
    edit.clearFocus();
    edit.setText(QStringLiteral("1002"));
    edit.setFocus();
    EXPECT_FALSE(edit.CanPulldown());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(query.Asked.isEmpty());
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(query.Asked, QStringList{QStringLiteral("%")});
    ASSERT_TRUE(edit.PullDowned());
    EXPECT_EQ(Column(0).size(), 4);
    edit.List()->close();
}

TEST_F(ListEdit, SeveralRowsAreOfferedUnderTheBoxAndTheChosenOneFillsIt)
{
    TSubjectQuery query(true);
    Use(query, true);
    edit.GridResize = true;
    Type(QStringLiteral("100"));
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    ASSERT_TRUE(edit.PullDowned());
    TfrmAcEdList &list = *edit.List();
    EXPECT_EQ(query.Asked, QStringList{QStringLiteral("100%")});
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("100201")}));
    EXPECT_EQ(Column(1).last(), QStringLiteral("工商银行"));
    EXPECT_EQ(list.Grid->horizontalHeaderItem(0)->text(), QStringLiteral("Code"));
    EXPECT_EQ(list.geometry().topLeft(), edit.mapToGlobal(QPoint(0, edit.height())));
    EXPECT_EQ(list.width(), qMax(320, edit.width()));
    EXPECT_EQ(list.height(), 200);
    EXPECT_TRUE(list.Grid->hasFocus());

    // The button does nothing while the list is open.
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(query.Asked.size(), 1);

    list.resize(360, 150);
    QTest::mouseDClick(list.Grid->viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_FALSE(edit.PullDowned());
    EXPECT_EQ(edit.text(), QStringLiteral("100201"));
    EXPECT_EQ(gotData, 1);
    EXPECT_EQ(edit.GridWidth, 360);
    EXPECT_EQ(edit.GridHeight, 150);
}

TEST_F(ListEdit, WithoutAParameterTheListStartsWhereTheTextBeginsAndEscChoosesNothing)
{
    TSubjectQuery query(false);
    Use(query, false);
    edit.OpWay = owSgClick;
    Type(QStringLiteral("2"));
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_TRUE(edit.PullDowned());
    EXPECT_EQ(edit.List()->Grid->rowCount(), 4);
    EXPECT_EQ(edit.List()->Grid->currentRow(), 3);
    QTest::keyClick(edit.List()->Grid, Qt::Key_Escape);
    EXPECT_FALSE(edit.PullDowned());
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    EXPECT_EQ(gotData, 0);

    // One click chooses.
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_TRUE(edit.PullDowned());
    QTest::mouseClick(edit.List()->Grid->viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(edit.text(), QStringLiteral("1002"));
    EXPECT_EQ(gotData, 1);
}

TEST_F(ListEdit, TheListStartsOnTheFirstRowWhenThatOneMatches)
{
    TSubjectQuery query(false);
    Use(query, false);
    Type(QStringLiteral("100"));
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_TRUE(edit.PullDowned());
    EXPECT_EQ(edit.List()->Grid->currentRow(), 0);
    edit.List()->close();

    // No row begins so: the list starts at the top.
    Type(QStringLiteral("9"));
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_TRUE(edit.PullDowned());
    EXPECT_EQ(edit.List()->Grid->currentRow(), 0);
    edit.List()->close();
}

TEST_F(ListEdit, TheHandlerAfterAChoiceSeesTheChosenRowCurrent)
{
    TSubjectQuery query(true);
    Use(query, true);
    QStringList names;
    edit.OnAfterGetData = [&names](TClientDataSet &data) { names << data.FieldByName(QStringLiteral("Name")).AsString(); };
    for (const auto &[row, name] : {std::pair{1, QStringLiteral("银行存款")}, {0, QStringLiteral("库存现金")}}) {
        Type(QStringLiteral("100"));
        QTest::mouseClick(edit.Button(), Qt::LeftButton);
        ASSERT_TRUE(edit.PullDowned());
        QTest::mouseDClick(edit.List()->Grid->viewport(), Qt::LeftButton, {}, RowPoint(row));
        ASSERT_FALSE(edit.PullDowned());
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.last(), name);
    }
    // Enter on the list chooses its current row the same way.
    Type(QStringLiteral("100"));
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    ASSERT_TRUE(edit.PullDowned());
    QTest::keyClick(edit.List()->Grid, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("1001"));
    EXPECT_EQ(names.last(), QStringLiteral("库存现金"));
    EXPECT_EQ(names.size(), 3);
}

TEST_F(ListEdit, NamesTheQueryLacksAreRefusedAndSaySo)
{
    TSubjectQuery withParam(true), without(false);
    TMessageFormScript messages;
    Use(withParam, true);
    edit.SetResultFieldName(QStringLiteral("Nothing"));
    edit.SetParamName(QStringLiteral("Nothing"));
    EXPECT_EQ(edit.ResultFieldName(), QStringLiteral("Code"));
    EXPECT_EQ(edit.ParamName(), QStringLiteral("Code"));
    // Another query without the parameter clears it.
    edit.SetHelpQuery(&without);
    EXPECT_EQ(edit.ResultFieldName(), QStringLiteral("Code"));
    EXPECT_TRUE(edit.ParamName().isEmpty());
    ASSERT_EQ(messages.Shown.size(), 3);
    EXPECT_EQ(messages.Shown[0].Text, QStringLiteral("该字段不存在!"));
    EXPECT_EQ(messages.Shown[1].Text, QStringLiteral("该参数不存在!"));
    EXPECT_EQ(messages.Shown[2].Text, QStringLiteral("[ParamName]设置错误!"));
    EXPECT_EQ(messages.Shown[2].Caption, QStringLiteral("提示"));
}

TEST_F(ListEdit, AButtonActionOfItsOwnOrReadOnlyLeaveTheQueryAlone)
{
    TSubjectQuery query(true);
    Use(query, true);
    int clicks = 0;
    edit.OnBtnClick = [&clicks] { ++clicks; };
    Type(QStringLiteral("10"));
    QTest::keyClick(&edit, Qt::Key_Insert);
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    edit.OnBtnClick = nullptr;
    edit.setReadOnly(true);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_TRUE(query.Asked.isEmpty());
    EXPECT_FALSE(edit.PullDowned());

    edit.setText(QStringLiteral("12x"));
    EXPECT_EQ(edit.AsInteger(), 0);
    edit.SetAsInteger(-42);
    EXPECT_EQ(edit.text(), QStringLiteral("-42"));
    EXPECT_EQ(edit.AsInteger(), -42);
    EXPECT_EQ(edit.toolTip(), QStringLiteral("按Insert键可进行输入选择"));
}

} // namespace
