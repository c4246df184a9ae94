// What both ends of the wire read from protocol/: the rights rule, the field-type map and
// the operation table.

#include "Decimal.h"
#include "FieldTypes.h"
#include "Operations.h"
#include "RightRule.h"

#include <gtest/gtest.h>

namespace {

TEST(RightRule, GrantsByOperatorRightAndRightsString)
{
    const QString rights = QStringLiteral("1 1");   // rights 1 and 3
    struct Case {
        const char *op;
        int right;
        bool supervisor;
        bool granted;
    };
    const Case cases[] = {
        {"00000", 0, false, true},      {"00000", 57, false, true},   {"00001", 0, true, false},
        {"00001", 10, true, true},      {"00001", 10, false, false},  {"00001", 1000, false, true},
        {"00001", 1, false, true},      {"00001", 2, false, false},   {"00001", 3, false, true},
        {"00001", 4, false, false},     {"00001", -5, false, false},
    };
    for (const Case &c : cases) {
        int supervisorAsked = 0;
        const bool granted = rightrule::hasRight(
            QString::fromLatin1(c.op), c.right, [&] { ++supervisorAsked; return c.supervisor; },
            [&](int right) { return rightrule::grantsRight(rights, right); });
        EXPECT_EQ(granted, c.granted) << c.op << " right " << c.right;
        EXPECT_EQ(supervisorAsked, c.right == 10 && QLatin1String(c.op) != QLatin1String("00000") ? 1 : 0);
    }
}

TEST(RightRule, RefusalNamesWhoMayUseTheRight)
{
    EXPECT_EQ(rightrule::refusalText(0), QStringLiteral("此项功能只有系统管理员才能使用！"));
    EXPECT_EQ(rightrule::refusalText(10), QStringLiteral("此项功能只有会计主管和系统管理才能使用！"));
    EXPECT_EQ(rightrule::refusalText(200), QStringLiteral("对不起，您没有使用此项功能的权限！"));
    EXPECT_EQ(rightrule::refusalTitle(10), QStringLiteral("错误"));
    EXPECT_EQ(rightrule::refusalTitle(200), QStringLiteral("提示"));
}

TEST(FieldTypes, EveryWireTypeComesBackFromItsQtType)
{
    using wire::FieldType;
    for (FieldType type : {FieldType::Integer, FieldType::Float, FieldType::Text, FieldType::DateTime,
                           FieldType::Boolean, FieldType::Bytes, FieldType::Decimal})
        EXPECT_EQ(wire::fieldTypeOf(wire::metaTypeOf(type)), type) << wire::fieldTypeName(type).toStdString();
    EXPECT_EQ(wire::fieldTypeOf(QMetaType::Int), FieldType::Integer);
    EXPECT_EQ(wire::fieldTypeOf(QMetaType::QDate), FieldType::Text);
}

TEST(OperationTable, RequestByNameTakesNumberAndByReferencePositions)
{
    const struct {
        const char *name;
        QVariantList args;
        int number;
        QList<int> byRef;
    } cases[] = {
        {"OpenQuery", {QStringLiteral("select 1"), 0}, 5011, {1}},
        {"GetYearTotals", {0, QStringLiteral("00001"), 0.0, 0.0}, 5063, {2, 3}},
        {"PostVouchers", QVariantList(12), 5059, {7, 8, 9, 10, 11}},
        {"SaveVoucherHead", QVariantList(18), 5002, {}},
        {"FormatDisk", {1}, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const wire::Request q = wire::operationRequest(QLatin1String(c.name), c.args);
        EXPECT_EQ(q.call, wire::Call::Operation);
        EXPECT_EQ(q.number, c.number);
        EXPECT_EQ(q.byRef, c.byRef);
        EXPECT_EQ(q.args, c.args);
    }
}

TEST(OperationTable, AnswerWritesBackOnlyTheByReferencePositions)
{
    const wire::Request q = wire::operationRequest(QStringLiteral("GetYearTotals"), {0, QStringLiteral("00001"), 0.0, 0.0});
    wire::Answer answer;
    answer.refs = {{1, QStringLiteral("changed")}, {2, 12.5}, {3, 7.25}};
    QVariantList args = q.args;
    wire::takeRefs(answer, q.byRef, args);
    EXPECT_EQ(args, (QVariantList{0, QStringLiteral("00001"), 12.5, 7.25}));
}

} // namespace
