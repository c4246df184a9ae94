#pragma once
// Finding a text in one column of a grid: the dialog "查找表格" and F3.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class TStringExGrid;

// The last find of a grid: column (list index = display position), direction
// (0 全局, 1 向上, 2 向下) and text.
struct TLastFind {
    int Column = 0;
    int Direction = 0;
    QString Text;
};

// The first row from `from` in the direction (step -1 up, +1 down) whose cell at the
// position contains the text as typed; -1 when none.
int FindGridRow(const TStringExGrid &grid, int pos, const QString &text, int from, int step);

class TfrmGridFind : public QDialog {
    Q_OBJECT
public:
    TfrmGridFind(TStringExGrid &grid, QWidget *parent = nullptr);
    TLastFind State() const;
    void SetState(const TLastFind &state);
    // The "查   找" button: searches, makes a found row current; false when nothing matched.
    bool Find();

    QComboBox *cbxColumn;
    QLineEdit *edtText;
    QButtonGroup *rgDirection;
    QPushButton *btnFind, *btnCancel;

private:
    TStringExGrid &FGrid;
};

// Opens the find dialog (or, repeating, searches downward from the current row
// without it) and keeps what was asked in `last`.
void ShowGridFind(TStringExGrid &grid, TLastFind &last, bool repeat);
