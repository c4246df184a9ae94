/*
 * Tests CheckResultCode, which turns a result code into true or false and may show a message.
 * Success codes return true and show nothing. Each listed negative code shows its fixed text with
 * the extra text appended, and any other code shows the error number. TMessageFormScript records
 * each message so that no box waits for a click.
 */
#include "QueryDataSet.h"
#include "uMessageForm.h"

#include <gtest/gtest.h>
#include <climits>

TEST(CheckResultCode, SuccessCodesShowNothing)
{
    TMessageFormScript script;
    // Success covers zero, positive codes up to 1000000000, and -108.
    for (int code : {0, 1, 77, 1000000000, -108})
        EXPECT_TRUE(CheckResultCode(code, "x")) << code;
    // -130 returns false but still shows no message.
    EXPECT_FALSE(CheckResultCode(-130, "x"));
    EXPECT_TRUE(script.Shown.isEmpty());
}

TEST(CheckResultCode, ListedCodesShowTheirMessageFollowedByTheExtraText)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {-1, "数据库未能查询到符合条件的记录！"},
        {-102, "数据库未能查询到符合条件的记录！"},
        {-2, "数据库操作失败，或查询不到相应的数据！"},
        {-101, "数据库操作失败，或查询不到相应的数据！"},
        {-8, "收付款金额不等！"},
        {-43, "写入会计科目库失败！"},
        {-106, "添加时数据已存在"},
        {-131, "所有已审核的凭证都已记账或有其它操作员正在记账，没有查询到符合条件的凭证！"},
        {-140, "已经开账了，不能再修改系统的成本算法！"},
        {-161, "凭证中不能借贷方都为0或都不为0！"},
        {-184, "凭证辅助核算项目——“部门”所需数据未输入，不能进行审核！"},
        {-190, "凭证辅助核算项目——“结算方式”所需数据未输入，不能进行审核！"},
        {-200, "被红冲凭证的不能进行反审核操作！"},
        {-201, "被红冲凭证的不能进行反记账操作！"},
        // What the database engine refused in a procedure's work.
        {-250, "添加时数据已存在"},
        {-251, "数据引用的记录不存在或仍被其他数据引用，不能保存"},
        {-252, "必填的数据为空，不能保存"},
        {-253, "数据不符合取值规则，不能保存"},
        {-254, "数据超出允许的长度，不能保存"},
        {-255, "匹配模式过长或过于复杂，无法执行，请简化查询条件"},
        {-256, "数据正被其他操作员修改，请稍后再试一次！"},
    };
    for (const auto &c : cases) {
        // A fresh script for each case, so Shown holds only that case's message.
        TMessageFormScript script({"myok"});
        // The extra text is appended directly, its leading space included.
        EXPECT_FALSE(CheckResultCode(c.code, QStringLiteral(" 凭证12")));
        ASSERT_EQ(script.Shown.size(), 1) << c.code;
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示信息"));
        EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8(c.text) + QStringLiteral(" 凭证12")) << c.code;
        EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myok"));
        // These messages ask for no icon.
        EXPECT_EQ(script.Shown[0].Icon, QString());
    }
}

TEST(CheckResultCode, OtherCodesShowTheErrorNumber)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {1000000001, "错误号：1000000001x"},
        {-5, "错误号：-5x"},
        {-3, "错误号：-3x"},
        {-42, "错误号：-42x"},
        {-44, "错误号：-44x"},
        {-100, "错误号：-100x"},
        {-141, "错误号：-141x"},
        {-160, "错误号：-160x"},
        {-191, "错误号：-191x"},
        {-199, "错误号：-199x"},
        {-202, "错误号：-202x"},
        {INT_MIN, "错误号：-2147483648x"},
        {INT_MAX, "错误号：2147483647x"},
    };
    for (const auto &c : cases) {
        TMessageFormScript script;
        EXPECT_FALSE(CheckResultCode(c.code, "x"));
        ASSERT_EQ(script.Shown.size(), 1) << c.code;
        // The extra text follows the number with no separator.
        EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8(c.text));
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示信息"));
    }
}
