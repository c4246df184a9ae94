#pragma once
// Edit masks as the program's forms and grid columns write them ("!9999/99/99;1;_"),
// turned into QLineEdit's input masks, and the text a masked box hands on.
//
// Mask characters: L/l letter, A/a letter or digit, C/c any character, 0/9 digit,
// # digit or sign (upper case required, lower case optional; 0 required, 9 optional),
// > upper case, < lower case, <> no case change, \ next character literal, _ a blank,
// ! accepted and ignored; anything else is a literal. After the mask, ";0" keeps only the
// typed characters in the text (";1", the default, keeps the literals too), and a third
// field gives the character shown on unfilled positions ("_" by default).

#include <QString>
#include <vector>

class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(const QString &mask);

    bool IsMasked() const { return !FInputMask.isEmpty(); }
    // For QLineEdit::setInputMask; empty when there is no mask.
    const QString &InputMask() const { return FInputMask; }
    bool SaveLiterals() const { return FSaveLiterals; }
    QChar Blank() const { return FBlank; }
    // The text to store for what the box shows (its displayText): unfilled positions
    // become spaces and the text ends at the last typed character, so that a box with
    // nothing typed gives "".
    QString Text(const QString &displayText) const;

private:
    QString FInputMask;
    bool FSaveLiterals = true;
    QChar FBlank = u'_';
    std::vector<bool> FLiteral;  // per shown position
};
