// The symbologies: their character tables, start, stop and guard patterns, check
// characters and the completion of the text, turned into element letters.

#include "ZrBarcode.h"

namespace {

const QString kClass = QStringLiteral("TZrBarcode");
// Marks a function character inside Text. It takes six characters of the text and is never shown.
const QString kFnc1 = QStringLiteral("&FNC1;");

// Element widths, alternately bar and space, to letters: `narrowest` is the digit of
// width 0 ("1" for modules 1..4, "0" for narrow/wide flags).
QString letters(const char *widths, char narrowest, bool barFirst = true)
{
    QString out;
    for (int i = 0; widths[i]; ++i) {
        // Even positions are bars when barFirst is set. Each width is offset from `narrowest` and
        // added to '5' or '0', so fromModules("2131") gives "6070" and fromWide("01") gives "51".
        const bool bar = (i % 2 == 0) == barFirst;
        out += QChar((bar ? '5' : '0') + (widths[i] - narrowest));
    }
    return out;
}

QString fromModules(const char *modules, bool barFirst = true) { return letters(modules, '1', barFirst); }
QString fromWide(const char *flags) { return letters(flags, '0'); }

QString zeroFilled(const QString &text, int n)
{
    // Pads on the left only; text that is already n characters or longer comes back unchanged,
    // never cut. "42" padded to 5 gives "00042".
    if (text.size() >= n)
        return text;
    return QString(n - text.size(), '0').append(text);
}

int digit(QChar c) { return c.unicode() - '0'; }

// Weights 3, 1, 3, ... from the rightmost digit; other characters are passed over.
int modulo10(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // Non-digits such as "&FNC1;" are skipped without advancing the weight.
        if (!digits[i].isDigit())
            continue;
        sum += digit(digits[i]) * weight;
        weight = 4 - weight;
    }
    // For "123" the sum is 3×3 + 2×1 + 1×3 = 14, so the check is (10 − 4) % 10 = 6. The outer % 10
    // turns a sum ending in 0 into check 0 rather than 10.
    return (10 - sum % 10) % 10;
}

// Narrow/wide of the five elements of each digit, shared by the 2 of 5 family.
const char *const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

// Code 39: nine elements, three of them wide; the character's value is its position.
const QString kCode39Chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
// Indexed by a character's position in kCode39Chars. fromWide turns each entry's nine flags into
// bar and space letters.
const char *const kCode39[43] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010"};
// The start/stop character, used at both ends of the symbol.
const char *const kCode39Star = "010010100";

// The full-ASCII pair of a character below 128, in the shift characters given.
QString fullAscii(int c, QChar dollar, QChar percent, QChar slash, QChar plus)
{
    const auto pair = [](QChar shift, int letter) { return QString(shift) + QChar(letter); };
    if (c == 0)
        return pair(percent, 'U');
    // Control codes 1..26 pair the dollar shift with A..Z, so 1 gives "$A". Code 0 and codes
    // 27..31 use the percent shift.
    if (c <= 26)
        return pair(dollar, 'A' + c - 1);
    if (c <= 31)
        return pair(percent, 'A' + c - 27);
    // Characters the base set already holds stay single.
    if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return QString(QChar(c));
    // '!'..',' pair the slash shift with A..L, so '#' gives "/C".
    if (c >= '!' && c <= ',')
        return pair(slash, 'A' + c - '!');
    if (c == '/')
        return pair(slash, 'O');
    if (c == ':')
        return pair(slash, 'Z');
    // ';' gives "%F", and so on up to '?'.
    if (c >= ';' && c <= '?')
        return pair(percent, 'F' + c - ';');
    if (c == '@')
        return pair(percent, 'V');
    if (c >= '[' && c <= '_')
        return pair(percent, 'K' + c - '[');
    if (c == '`')
        return pair(percent, 'W');
    // Lower-case letters pair the plus shift with the upper-case letter, so 'a' gives "+A".
    if (c >= 'a' && c <= 'z')
        return pair(plus, 'A' + c - 'a');
    // '{' gives "%P" and DEL (127) gives "%T".
    return pair(percent, 'P' + c - '{'); // { | } ~ DEL
}

QString fullAsciiText(const QString &text, QChar dollar, QChar percent, QChar slash, QChar plus)
{
    QString out;
    // Characters at 128 or above have no pair and are dropped.
    for (const QChar c : text)
        if (c.unicode() < 128)
            out += fullAscii(c.unicode(), dollar, percent, slash, plus);
    return out;
}

// Code 128: six elements of 1 to 4 modules per value 0..106; 106 is the stop with its bar.
const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// Values of the table with special meaning: the function character and the three start characters.
// Stop indexes the seven-width entry.
enum { Fnc1 = 102, StartA = 103, StartB = 104, StartC = 105, Stop = 106 };

// Code 93: 47 characters of nine modules; the four shift characters are written [ ] { }.
const QString kCode93Chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}");
// Indexed by position in kCode93Chars; each entry gives the module widths of one character.
const char *const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Codabar: seven elements; start A and stop B.
const QString kCodabarChars = QStringLiteral("0123456789-$:/.+ABCD");
// Indexed by position in kCodabarChars; each entry holds seven narrow/wide flags.
const char *const kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                  "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                  "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// EAN and UPC digits: set A (odd parity) from the space; set B is set A mirrored; set C
// is set A starting with a bar.
const char *const kSetA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// Parities of digits 2..7 of EAN-13 by the first digit; 1 = set B.
const char *const kEan13Parity[10] = {"000000", "001011", "001101", "001110", "010011",
                                      "011001", "011100", "010101", "010110", "011010"};
// UPC-E in number system 0 by the check digit; 1 = set B.
const char *const kUpcEParity[10] = {"111000", "110100", "110010", "110001", "101100",
                                     "100110", "100011", "101010", "101001", "100101"};
// Five-digit add-on by its check value; 1 = set B.
const char *const kSupp5Parity[10] = {"11000", "10100", "10010", "10001", "01100",
                                      "00110", "00011", "01010", "01001", "00101"};
// These are letter strings in the header's element code. kGuard, for instance, is a bar, a space
// and a bar, each Modul wide.
const char *const kGuard = "505";
const char *const kCentre = "05050";
const char *const kUpcEEnd = "050505";
const char *const kAddOnStart = "506";
const char *const kAddOnSeparator = "05";

QString eanDigit(QChar c, char set)
{
    // a is the set A pattern. Set B reverses its widths and still starts with a space; set C keeps
    // the order but starts with a bar.
    const char *a = kSetA[digit(c)];
    if (set == 'B') {
        const char mirrored[5] = {a[3], a[2], a[1], a[0], 0};
        return fromModules(mirrored, false);
    }
    return fromModules(a, set == 'C');
}

QString eanDigits(const QString &digits, const char *parity)
{
    QString out;
    // parity holds one flag per digit: '1' selects set B and anything else set A, so "0000"
    // encodes all four digits in set A.
    for (qsizetype i = 0; i < digits.size(); ++i)
        out += eanDigit(digits[i], parity[i] == '1' ? 'B' : 'A');
    return out;
}

QString rightHalf(const QString &digits)
{
    QString out;
    for (const QChar c : digits)
        out += eanDigit(c, 'C');
    return out;
}

} // namespace

QString TZrBarcode::encode2of5()
{
    if (Typ == bcCode_2_5_interleaved) {
        // An odd count gets a check digit that completes the last pair: "123" becomes "1236".
        if (Checksum && CheckSumMethod == csmModulo10 && Text.size() % 2 == 1)
            Text += QChar('0' + modulo10(Text));
        QString out = "5050";
        // Each pair is interleaved: the first digit's five flags become the bars ('5' narrow, '6'
        // wide) and the second digit's flags become the spaces between them ('0' narrow, '1'
        // wide).
        for (qsizetype i = 0; i + 1 < Text.size(); i += 2) {
            const char *bars = kTwoOfFive[digit(Text[i])];
            const char *spaces = kTwoOfFive[digit(Text[i + 1])];
            for (int k = 0; k < 5; ++k)
                out += QString(QChar('5' + bars[k] - '0')) + QChar(spaces[k]);
        }
        return out + "605";
    }
    const bool matrix = Typ == bcCode_2_5_matrix;
    QString out = matrix ? "705050" : "606050";
    for (const QChar c : Text) {
        const char *wide = kTwoOfFive[digit(c)];
        // Matrix uses each digit's flags alternately for bars and spaces and follows them with a
        // narrow gap.
        if (matrix) {
            out += fromWide(wide) + "0";
        } else {
            // Industrial turns every flag into a bar with a narrow space after it, so only the
            // bars carry data.
            for (int k = 0; k < 5; ++k)
                out += QString(QChar('5' + wide[k] - '0')) + QChar('0');
        }
    }
    return out + (matrix ? "70505" : "60506");
}

QString TZrBarcode::encodeCode39()
{
    // Extended text is first rewritten into shift pairs. Characters outside the 43-character set
    // are skipped without error, both here and in the check sum.
    const QString data = Typ == bcCode39Extended ? fullAsciiText(Text, '$', '%', '/', '+') : Text;
    const QString gap = "0";
    QString out = fromWide(kCode39Star) + gap;
    int sum = 0;
    for (const QChar c : data) {
        const int value = int(kCode39Chars.indexOf(c));
        if (value < 0)
            continue;
        sum += value;
        out += fromWide(kCode39[value]) + gap;
    }
    // The check character is the sum of the character values mod 43: "AB" sums 10 + 11 = 21.
    if (Checksum)
        out += fromWide(kCode39[sum % 43]) + gap;
    return out + fromWide(kCode39Star) + gap;
}

QString TZrBarcode::encodeCode128()
{
    int start;
    switch (Typ) {
    case bcCode128A:
    case bcCodeEAN128A:
        start = StartA;
        break;
    case bcCode128B:
    case bcCodeEAN128B:
        start = StartB;
        break;
    case bcCode128C:
    case bcCodeEAN128C:
        start = StartC;
        break;
    default:
        throw EZrBarcodeError(QStringLiteral("%1: wrong BarcodeType in Code_128").arg(kClass));
    }
    const bool gs1 = Typ == bcCodeEAN128A || Typ == bcCodeEAN128B || Typ == bcCodeEAN128C;
    // The check digit goes into the symbol and the shown text, never into Text, so
    // that painting again gives the same symbol.
    QString data = Text;
    // The check digit is computed over the text without its markers.
    if (gs1 && Checksum && CheckSumMethod == csmModulo10)
        data += QChar('0' + modulo10(QString(Text).remove(kFnc1)));
    // Set C packs digits in pairs, so an odd count gets a leading 0 after any leading markers:
    // "&FNC1;123" becomes "&FNC1;0123", encoded as values 1 and 23. The 0 is also kept in Text, so
    // the next encoding sees the same length.
    if (start == StartC && QString(data).remove(kFnc1).size() % 2 == 1) {
        const auto firstData = [](const QString &s) {
            qsizetype i = 0;
            while (s.mid(i, kFnc1.size()) == kFnc1)
                i += kFnc1.size();
            return i;
        };
        Text.insert(firstData(Text), '0');
        data.insert(firstData(data), '0');
    }
    m_shown = QString(data).remove(kFnc1);

    std::vector<int> values{start};
    if (gs1)
        values.push_back(Fnc1);
    for (qsizetype i = 0; i < data.size();) {
        if (data.mid(i, kFnc1.size()) == kFnc1) {
            values.push_back(Fnc1);
            i += kFnc1.size();
        } else if (start == StartC) {
            // "45" gives value 45. The ASCII test keeps digits from other scripts from being read
            // as pairs.
            const bool pair = i + 1 < data.size() && data[i].isDigit() && data[i + 1].isDigit()
                              && data[i].unicode() < 128 && data[i + 1].unicode() < 128;
            values.push_back(pair ? digit(data[i]) * 10 + digit(data[i + 1]) : 0);
            i += 2;
        } else {
            const int c = data[i].unicode();
            // Set A covers space..'_' (values 0..63) and set B covers space..'~' (values 0..94).
            // Any other character is encoded as value 0.
            const int last = start == StartA ? '_' : '~';
            values.push_back(c >= ' ' && c <= last ? c - ' ' : 0);
            ++i;
        }
    }
    // The start counts once and each later value is weighted by its position: start B followed by
    // "A" gives 104 + 1 × 33 = 137, and 137 % 103 = 34.
    int sum = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        sum += int(i) * values[i];
    values.push_back(sum % 103);
    values.push_back(Stop);
    QString out;
    for (int v : values)
        out += fromModules(kCode128[v]);
    return out;
}

QString TZrBarcode::encodeCode93()
{
    const QString data = Typ == bcCode93Extended ? fullAsciiText(Text, '[', ']', '{', '}') : Text;
    std::vector<int> values;
    for (const QChar c : data) {
        const int value = int(kCode93Chars.indexOf(c));
        if (value < 0)
            throw EZrBarcodeError(QStringLiteral("%1:Code93 bad Data <%2>").arg(kClass, Text));
        values.push_back(value);
    }
    // The first check character weights 1..20 and the second 1..15, both cycling from the right;
    // the second includes the first. Values {1, 2} give 2·1 + 1·2 = 4, then 4·1 + 2·2 + 1·3 = 11.
    // Unknown characters throw instead of being skipped.
    const auto check = [&values](int maxWeight) {
        int sum = 0;
        int weight = 1;
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            sum += *it * weight;
            weight = weight == maxWeight ? 1 : weight + 1;
        }
        return sum % 47;
    };
    values.push_back(check(20));
    values.push_back(check(15));
    const char *startStop = "111141";
    QString out = fromModules(startStop);
    for (int v : values)
        out += fromModules(kCode93[v]);
    return out + fromModules(startStop) + "5"; // the stop ends with a bar
}

QString TZrBarcode::encodeMSI()
{
    // Digits in odd places from the right make a number that is doubled; its digit sum
    // (the digit sums of the doubled digits, since doubling carries at most one) and the
    // other digits give the check digit.
    int sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const int d = digit(Text[i]);
        // For "12", the 2 is doubled to 4 and the 1 is added as it is. The sum of 5 gives check 5,
        // so the data is "125".
        sum += (Text.size() - i) % 2 == 1 ? 2 * d / 10 + 2 * d % 10 : d;
    }
    const QString data = Text + QChar('0' + (10 - sum % 10) % 10);
    QString out = "60";
    // Each digit is written as four bits, most significant first: a 1 is a wide bar and a narrow
    // space ("60"), a 0 is a narrow bar and a wide space ("51").
    for (const QChar c : data)
        for (int bit = 3; bit >= 0; --bit)
            out += (digit(c) >> bit) & 1 ? "60" : "51";
    return out + "515";
}

QString TZrBarcode::encodePostNet()
{
    // For each digit, this marks which of its five bars are full height; the others are drawn
    // short ('A').
    static const char *const tall[10] = {"11000", "00011", "00101", "00110", "01001",
                                         "01010", "01100", "10001", "10010", "10100"};
    QString out = "51";
    // Every bar is followed by a space of Modul × Ratio ('1'). The frame bars at both ends are
    // full height.
    for (const QChar c : Text)
        for (int k = 0; k < 5; ++k)
            out += QString(tall[digit(c)][k] == '1' ? "5" : "A") + "1";
    return out + "5";
}

QString TZrBarcode::encodeCodabar()
{
    // Only characters found in the table reach symbol, because the loop below checks first. 'A'
    // and 'B' frame the data.
    const auto symbol = [](QChar c) { return fromWide(kCodabar[kCodabarChars.indexOf(c)]); };
    QString out = symbol('A') + "0";
    for (const QChar c : Text)
        if (kCodabarChars.contains(c))
            out += symbol(c) + "0";
    return out + symbol('B');
}

QString TZrBarcode::encodeEAN8()
{
    if (Checksum) {
        // Eight digits carry their check digit already: encoding again gives the same.
        const QString filled = zeroFilled(Text, 7);
        // A text that already has eight digits loses its last one and gets the check computed
        // again, so "1234567" becomes "12345670", and encoding that again gives the same result.
        // Longer texts keep their last seven digits.
        const QString digits = filled.size() == 8 ? filled.left(7) : filled.right(7);
        Text = CheckSumMethod == csmModulo10 ? digits + QChar('0' + modulo10(digits)) : digits;
    } else {
        // Without a check digit the text is padded to 8; longer texts throw below.
        Text = zeroFilled(Text, 8);
    }
    if (Text.size() != 8)
        throw EZrBarcodeError(QStringLiteral("Invalid Text len (EAN8)"));
    return kGuard + eanDigits(Text.left(4), "0000") + kCentre + rightHalf(Text.mid(4)) + kGuard;
}

QString TZrBarcode::encodeEAN13()
{
    // A 13-digit text is taken as complete. A shorter one is padded and, with Checksum, gets its
    // last 12 digits followed by a fresh check digit.
    if (Text.size() != 13) {
        Text = zeroFilled(Text, 13);
        if (Checksum) {
            const QString digits = Text.right(12);
            Text = CheckSumMethod == csmModulo10 ? digits + QChar('0' + modulo10(digits)) : digits;
        }
    }
    if (Text.size() != 13)
        throw EZrBarcodeError(QStringLiteral("Invalid Text len (EAN13)"));
    // The first digit is not drawn as bars; it chooses the set A/B pattern of the next six digits.
    return kGuard + eanDigits(Text.mid(1, 6), kEan13Parity[digit(Text[0])]) + kCentre + rightHalf(Text.mid(7, 6))
           + kGuard;
}

QString TZrBarcode::encodeUPC_A()
{
    Text = zeroFilled(Text, 12);
    // The check replaces the twelfth digit instead of being appended, so the text stays 12 long.
    if (Checksum && CheckSumMethod == csmModulo10)
        Text[11] = QChar('0' + modulo10(Text.left(11)));
    return kGuard + eanDigits(Text.left(6), "000000") + kCentre + rightHalf(Text.mid(6, 6)) + kGuard;
}

QString TZrBarcode::encodeUPC_E()
{
    Text = zeroFilled(Text, 7);
    // The check digit is the one of the UPC-A number that the six digits stand for.
    const int numberSystem = Typ == bcCodeUPC_E1 ? 1 : 0;
    const QString d = Text.left(6);
    QString upcA;
    // The six digits are expanded to the UPC-A number they stand for. "123455" ends in 5 and
    // becomes "1234500005"; in number system 0, the check over "01234500005" is 8.
    switch (digit(d[5])) {
    case 0:
    case 1:
    case 2:
        upcA = d.left(2) + d[5] + "0000" + d.mid(2, 3);
        break;
    case 3:
        upcA = d.left(3) + "00000" + d.mid(3, 2);
        break;
    case 4:
        upcA = d.left(4) + "00000" + d[4];
        break;
    default:
        upcA = d.left(5) + "0000" + d[5];
        break;
    }
    const int check = modulo10(QString::number(numberSystem) + upcA);
    if (Checksum && CheckSumMethod == csmModulo10)
        Text[6] = QChar('0' + check);
    char parity[7] = {};
    // Number system 1 flips each flag: '0' + '1' − '1' gives '0', and '0' + '1' − '0' gives '1'.
    for (int i = 0; i < 6; ++i)
        parity[i] = char(numberSystem == 0 ? kUpcEParity[check][i] : '0' + '1' - kUpcEParity[check][i]);
    return kGuard + eanDigits(d, parity) + kUpcEEnd;
}

QString TZrBarcode::encodeSupplement()
{
    QString digits;
    QString parity;
    if (Typ == bcCodeUPC_Supp2) {
        Text = zeroFilled(Text, 2);
        digits = Text.left(2);
        // The two-digit add-on's parity follows its value mod 4: "34" gives 34 % 4 = 2, which
        // selects "10".
        static const char *const byValue[4] = {"00", "01", "10", "11"};
        parity = byValue[digits.toInt() % 4];
    } else {
        Text = zeroFilled(Text, 5);
        digits = Text.left(5);
        // For "12345": 3 × (1 + 3 + 5) + 9 × (2 + 4) = 81, so the check is 1.
        const int check = (3 * (digit(digits[0]) + digit(digits[2]) + digit(digits[4]))
                           + 9 * (digit(digits[1]) + digit(digits[3])))
                          % 10;
        parity = kSupp5Parity[check];
        // Text grows to six characters, but digits come from left(5), so the next encoding
        // produces the same symbol.
        if (Checksum)
            Text = digits + QChar('0' + check);
    }
    QString out = kAddOnStart;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes between digits, with none before the first or after the last.
        if (i > 0)
            out += kAddOnSeparator;
        out += eanDigit(digits[i], parity[i] == '1' ? 'B' : 'A');
    }
    return out;
}
