// What both ends of the wire read from protocol/: the rights rule and the field-type map.

#include "Decimal.h"
#include "FieldTypes.h"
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

} // namespace
