#pragma once
// The condition dialogs of the auxiliary books: one subject and one item of the dimension
// (TFrm_AccountCondition01), one subject and a list of customers or suppliers chosen from
// the unit tree (TFrm_AccountCondition02), or one item and a multi-column scheme
// (TFrm_AccountCondition03); all with the range of periods, the unposted flag and the
// saved condition sets of the book code.

#include "AssistMultiColumn.h"

#include "KnownIds.h"
#include "uBaseForm.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class TConditionSetBox;
class TExEdit;
class TStringExGrid;

// What a unit chosen in the unit tree conflicts with in the chosen list (ids in single
// quotes, "'00000'" for every unit): the same unit, an ancestor, a descendant.
enum class TUnitConflict { None, Same, Ancestor, Descendant };
struct TUnitClash {
    TUnitConflict Kind = TUnitConflict::None;
    int Entry = -1;   // the first conflicting entry of the list
};
TUnitClash UnitChoiceConflict(const QStringList &ChosenIds, const QString &UnitId);
// The refusal of a conflict for the dimension ('C' customers, 'S' suppliers).
QString UnitConflictMessage(TUnitConflict Kind, QChar Dimension, const QString &UnitName);

// What the dialogs share: periods, flag, subject box and saved sets.
class TFrm_AccountConditionBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TFrm_AccountConditionBase(const QString &BookCode, QWidget *parent);

    QString BookCode;
    QChar Dimension;
    QComboBox *cbxFirstPeriod, *cbxLastPeriod;
    QRadioButton *rbExcludeUnposted, *rbIncludeUnposted;
    QLabel *lblSubject;
    TExEdit *edtSubject;
    TConditionSetBox *MyAccount;
    TStringExGrid *SubjectGrid;   // never shown
    QString SubjectId = knownid::kTreeRoot, ProjectClassId;
    int FirstPeriod = 1, LastPeriod = 1, UnpostedFlag = 0;

    // Reads the subjects (ReadAuxBook 'A'); false when the server refused.
    bool LoadSubjects();
    void PickSubject();

protected:
    // The subject of the grid row becomes the dialog's; a change of subject tells the dialog.
    void TakeSubject(int row);
    QWidget *m_choices;   // the dialog's own controls go here
    void Say(const QString &text, QWidget *focus);
    // Steps 1, 3 and 4 of confirming around the dialog's own check in the middle.
    bool LookUpSubject();
    bool TakePeriodsAndConfirm();
    void LoadPeriods(const QStringList &c);
    virtual void SubjectChanged() {}
};

class TFrm_AccountCondition01 : public TFrm_AccountConditionBase
{
    Q_OBJECT
public:
    TFrm_AccountCondition01(const QString &BookCode, QWidget *parent = nullptr);

    QLabel *lblItem;
    TExEdit *edtItem;
    QString ItemId = knownid::kTreeRoot;

    virtual void PickItem();
    virtual void btnOKClick();

protected:
    bool ItemShown() const;
    bool SubjectShown() const;
    QString BlankItemMessage() const;
    // The saved set's periods, flag, item id and item text (conditions 1 to 5).
    QStringList ItemConditions() const;
    void LoadItemConditions(const QStringList &c);

private:
    void SubjectChanged() override;
};

// One item of the dimension and a multi-column scheme; no subject box.
class TFrm_AccountCondition03 : public TFrm_AccountCondition01
{
    Q_OBJECT
public:
    TFrm_AccountCondition03(const QString &BookCode, QWidget *parent = nullptr);

    QListWidget *SchemeList;
    QPushButton *btnAddScheme, *btnEditScheme, *btnDeleteScheme;
    QList<TColumnScheme> Schemes;   // beside the entries of SchemeList
    int SchemeOrderId = 0;
    QString SchemeDirection;

    // Lists the schemes again; the periods and flag passed in go with the call.
    void LoadColumnSchemes();
    void AddScheme();
    void EditScheme();
    void DeleteScheme();
    void PickItem() override;
    void btnOKClick() override;

private:
    QString SavedSchemeText() const;
};

class TFrm_AccountCondition02 : public TFrm_AccountConditionBase
{
    Q_OBJECT
public:
    TFrm_AccountCondition02(const QString &BookCode, QWidget *parent = nullptr);

    QTreeWidget *UnitTree;
    QSpinBox *LevelBox;
    QListWidget *ChosenList;
    QStringList ChosenIds;   // in single quotes, beside the names of ChosenList
    QString UnitIdList;

    void BuildUnitTree();
    void AddChosenUnits();
    void RemoveChosenUnits();
    void ChooseAllUnits();
    void ClearChosenUnits();
    void btnOKClick();

private:
    QString ClientKinds() const;
    QStringList ReadConditions() const;
    void LoadConditions(const QStringList &c);
};

bool AskAssistBookConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag, QString &ItemId,
                             QString &SubjectId, QString &ProjectClassId, QWidget *parent = nullptr);
bool AskAssistBookUnitConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag,
                                 QString &UnitIdList, QString &SubjectId, QString &ProjectClassId, QWidget *parent = nullptr);
bool AskAssistMultiColConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag,
                                 int &SchemeOrderId, QString &SubjectId, QString &SchemeDirection, QString &ItemId,
                                 QWidget *parent = nullptr);
