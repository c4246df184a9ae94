#pragma once
// The sixteen custom items of a voucher line (CustomItem1 to CustomItem16, counted from 1):
// items 11 and 12 hold decimal quantities, 13 and 14 whole numbers, the others text. The
// window, the saver and the server read the kinds from here.

inline constexpr int kCustomItems = 16;

enum class CustomItemKind { Text, Decimal, Integer };

constexpr CustomItemKind customItemKind(int item)
{
    return item == 11 || item == 12 ? CustomItemKind::Decimal
           : item == 13 || item == 14 ? CustomItemKind::Integer
                                      : CustomItemKind::Text;
}
