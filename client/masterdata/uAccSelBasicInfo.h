#pragma once
// The basic-information picker: one level of a kind's tree at a time, classes opened on
// request, a search by code or full name, marks for several rows, and the rows chosen
// returned as TAccBase records.

#include "AccBase.h"
#include "uBaseQueryForm.h"

#include <array>

class QComboBox;
class QLineEdit;
class QTimer;
class TClientDataSet;

// Flags of SelectBasicInfo.
enum : unsigned {
    pickRemember = 0x04,    // start where the kind's last pick was (with system option 22)
    pickClass = 0x08,       // 选择类: a class may be chosen
    pickAll = 0x10,         // 全部 (also 0x20)
    pickAll2 = 0x20,
    pickMarks = 0x40,       // several rows may be marked
    pickSubjectTree = 0x100 // subjects always through the subject selector
};

bool SelectBasicInfo(QChar SubjectRestriction, QChar Kind, QChar MatchMode, const QString &Filter,
                     const QString &ParentCode, const QString &Extra, unsigned Flags, TAccBaseArray &Result,
                     int Value = 0);
// Forgets every remembered position (another account set was opened).
void ClearPickerCache();

// One remembered position of a kind.
struct TPtypeRember {
    int Level = -1;
    QString CurrentID, ParentID;
    std::array<QString, 12> Path;
    std::array<int, 13> RowAt{}, TopRowAt{};
};
// Slot 0 to 9 of the position cache.
const TPtypeRember &PickerCacheSlot(int Slot);

// A modal dialog on the list window's base: its grid, title panel and toolbar (选择, 增加,
// 选择类, 全部, 帮助, 退出 at the bottom), freed by the caller rather than on close.
class TfrmSelectBasicInfo : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSelectBasicInfo(QWidget *parent = nullptr);
    ~TfrmSelectBasicInfo() override;

    // The window open at the moment (the inner one when two are), for tests and nesting.
    static TfrmSelectBasicInfo *Current();
    // How many picker windows are open (nested at most two deep).
    static int OpenWindows();

    QAction *tbAll;
    QComboBox *ComboBox2;
    QLineEdit *edtFiltrate;

    bool Inidata(QChar Kind, QChar MatchMode, const QString &Filter, const QString &ParentCode, const QString &Extra,
                 unsigned Flags);
    bool LoadData();
    int SelectedRows();
    TAccBaseArray ResultArray;

    void tbSelectClick();
    void tbClassClick();
    void tbAllClick();
    void tbAddClick();
    void GoUp();
    void edtFiltrateButtonClick();
    // The filter as the operator types: a moment after the last key the grid lists what the
    // text finds (by code or pinyin initials, or by full name), or the class level again when
    // the text is cleared.
    void FilterAsTyped();
    QTimer *FilterTimer;
    // Mode 0 toggle, 1 set, 2 clear.
    void ToggleMark(int Row, int Mode);
    void MarkRange(int From, int To);

    // State, as the window keeps it.
    QChar Kind;
    QChar MatchMode = '0';
    QString Filter, RootParent, Extra, CurrentParent, LastClass, Key;
    unsigned Flags = 0;
    int Level = 0;
    int CacheSlot = 0;
    int UnitOption = 0;
    std::array<QString, 12> Path;
    std::array<int, 13> RowAt{}, TopRowAt{};
    bool Chosen = false, AllChosen = false, FilterShown = false, PlainList = false, HasRows = false;
    bool AddDisabled = false;
    int AnchorRow = 0;
    struct TCashRecord {
        QString CodeName, LongName, SelfID;
        int NodeSum = 0;
    };
    std::array<TCashRecord, 4> CashRows;
    QString CashID, BankID;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct PickerQueries;
    bool IsUnitKind() const;
    bool RowHasId(int Row) const;
    bool RowIsClass(int Row) const;
    bool RowMarked(int Row) const;
    void FillGrid();
    void ListClassLevel();
    void SavePosition();
    void RestorePosition();
    void CollectResult();
    void MainGridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void MainGridMouseDown(QMouseEvent *e);
    void RunFilter(const QString &Text);
    bool FilterKeyPress(QKeyEvent *event);
    TClientDataSet *Sele() const;

    TfrmSelectBasicInfo *m_outer = nullptr;
};
