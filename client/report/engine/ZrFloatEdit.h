#pragma once
// TZrFloatEdit: an edit box for one number within Min .. Max, shown with Digits decimals.
// Keys that would make the text no number are refused; leaving the box with a bad text
// restores the value it had when it got the focus.

#include <QLineEdit>

class TZrFloatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TZrFloatEdit(QWidget *parent = nullptr);

    // This very text means that no message is shown.
    static inline const QString NoMessage = QStringLiteral("[No Text]");
    QString ErrorMessage = NoMessage;

    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    double Min() const { return m_min; }
    void SetMin(double value);
    double Max() const { return m_max; }
    void SetMax(double value);
    // An empty text, "-" or a lone separator count as 0; a text that is no number gives Min.
    double GetValue() const;
    void SetValue(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowError() const;
    // The text's number; false when it is none.
    bool ReadText(double &value) const;
    bool Refused(QChar key, const QString &result) const;

    int m_digits = 1;
    double m_min = 0, m_max = 99999999.9;
    double m_remembered = 0;
};
