/*
 * Builds the condition dialogs for the auxiliary books. The first character of the book code is
 * the dimension letter, and the rest picks the layout. TFrm_AccountConditionBase lays out the
 * period range, the subject box, the unposted-voucher choice and a saved-set box, and leaves
 * m_choices for its subclasses. TFrm_AccountCondition01 adds one item, 02 adds a list of customers
 * or suppliers picked from a tree, and 03 adds one item plus a multi-column scheme list. Each
 * entry function seeds the dialog, runs a prepare step (reading subjects, building the unit tree
 * or loading schemes), then loads saved sets and runs the dialog. Results are copied back only on
 * accept. Saved sets pass through MyAccount's ReadConditions, LoadConditions and CheckConditions
 * callbacks, and each subclass keeps its own slot layout in them.
 */
#include "uAssistCondition.h"

#include "KnownIds.h"
#include "uModSonCol.h"

#include "AssistantLayouts.h"
#include "BasicInfoCard.h"
#include "BookCommon.h"
#include "BookSubjects.h"
#include "ConditionSets.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"
#include "uModSonCol.h"

#include <QComboBox>
#include <functional>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using knownid::kTreeRoot;

// The result is clamped to 1–12 because callers use it as a period-box index after subtracting
// one.
int CurrentPeriodNumber()
{
    return std::clamp(StrToIntLead(GetCurrentPeriodText()), 1, 12);
}

// "'00003'" -> "00003".
QString Unquoted(const QString &entry)
{
    // This drops the first and last characters without checking them. ChosenIds entries are stored
    // quoted, by AddChosenUnits and ChooseAllUnits.
    return entry.mid(1, entry.size() - 2);
}

// Comma text cut into pieces of 512 characters for the saved sets' condition fields.
QStringList Pieces(const QString &text, int count)
{
    // This always returns exactly count pieces, with empty trailing pieces, and drops any text
    // past count × 512. For example, 1100 characters with count 4 give 512, 512, 76 and "".
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces << text.mid(i * 512, 512);
    return pieces;
}

} // namespace

// Chosen entries are scanned in list order, and the first clash is returned with its index. Ids
// are hierarchical prefixes. With "001" chosen, "00103" is an Ancestor clash; with "00103" chosen,
// "001" is a Descendant clash. A chosen tree-root entry counts as the ancestor of every unit.
// Equality is tested first, so an equal id reports Same.
TUnitClash UnitChoiceConflict(const QStringList &ChosenIds, const QString &UnitId)
{
    for (int i = 0; i < ChosenIds.size(); ++i) {
        const QString entry = Unquoted(ChosenIds[i]);
        if (entry == UnitId)
            return {TUnitConflict::Same, i};
        if (entry == kTreeRoot || UnitId.startsWith(entry))
            return {TUnitConflict::Ancestor, i};
        if (entry.startsWith(UnitId))
            return {TUnitConflict::Descendant, i};
    }
    return {};
}

QString UnitConflictMessage(TUnitConflict Kind, QChar Dimension, const QString &UnitName)
{
    // Any dimension other than 'S' is named as customers.
    const QString who = Dimension == u'S' ? QStringLiteral("供应商") : QStringLiteral("客户");
    switch (Kind) {
    case TUnitConflict::Same:
        return QStringLiteral("已经有名称为“%1”的%2被选择，请重新选择！").arg(UnitName, who);
    case TUnitConflict::Ancestor:
        return QStringLiteral("您已经选择了名称为“%1”的%2的父类，不能再选择该%2，请重新选择！").arg(UnitName, who);
    case TUnitConflict::Descendant:
        return QStringLiteral("您已经选择了名称为“%1”的%2的子类，不能再选择该%2，请重新选择！").arg(UnitName, who);
    case TUnitConflict::None:
        break;
    }
    return QString();
}

// ---- shared part -----------------------------------------------------------------------

TFrm_AccountConditionBase::TFrm_AccountConditionBase(const QString &Code, QWidget *parent)
    : TfrmBaseForm(parent), BookCode(Code), Dimension(Code.isEmpty() ? QChar() : Code[0])
{
    setWindowTitle(QStringLiteral("查询条件选择"));
    // Both period boxes start at the current period, so the default range is that single month.
    cbxFirstPeriod = PeriodBox(this, CurrentPeriodNumber());
    cbxFirstPeriod->setObjectName(QStringLiteral("cbxFirstPeriod"));
    cbxLastPeriod = PeriodBox(this, CurrentPeriodNumber());
    cbxLastPeriod->setObjectName(QStringLiteral("cbxLastPeriod"));
    auto *unposted = RadioPair(QStringLiteral("包括未记账凭证"), QStringLiteral("不包括"), QStringLiteral("包括"),
                               rbExcludeUnposted, rbIncludeUnposted, this);
    lblSubject = new QLabel(QStringLiteral("会计科目："), this);
    edtSubject = new TExEdit(this);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    MyAccount = new TConditionSetBox(Code, false, this);
    // The hidden grid holds the subject list that the typed-text lookups and the subject picker
    // search.
    SubjectGrid = new TStringExGrid(this);
    SubjectGrid->hide();
    // Each subclass fills this placeholder with its own controls. It sits inside the group's form
    // layout.
    m_choices = new QWidget(this);

    auto *group = new QGroupBox(QStringLiteral("请选择查询条件"), this);
    auto *form = new QFormLayout(group);
    auto *periods = new QHBoxLayout;
    periods->addWidget(cbxFirstPeriod);
    periods->addWidget(new QLabel(QStringLiteral("结束会计期间："), this));
    periods->addWidget(cbxLastPeriod);
    form->addRow(QStringLiteral("开始会计期间："), periods);
    form->addRow(lblSubject, edtSubject);
    form->addRow(m_choices);
    form->addRow(unposted);
    QPushButton *ok = nullptr;
    // The OK button is named so that each subclass can find it with findChild and connect its own
    // btnOKClick.
    QHBoxLayout *buttons = DialogButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&X)"), &ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *columns = new QHBoxLayout;
    columns->addWidget(group, 1);
    columns->addWidget(MyAccount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(edtSubject, &TCustomExEdit::OnButtonClick, this, &TFrm_AccountConditionBase::PickSubject);
    // The box takes a typed code or full name as well as the picker's choice.
    connect(edtSubject, &QLineEdit::textEdited, this, [this] {
        // Each edit looks up the typed code or full name. A miss clears SubjectId, so
        // CheckConditions refuses a box whose text matches no subject.
        if (const int row = FindSubjectRow(1, QString(), edtSubject->text().trimmed(), *SubjectGrid))
            TakeSubject(row);
        else
            SubjectId.clear();
    });
    // On Enter, unmatched text opens the picker instead of leaving the subject empty.
    OnEnterKey(edtSubject, [this] {
        const int row = FindSubjectRow(1, QString(), edtSubject->text().trimmed(), *SubjectGrid);
        if (row == 0)
            PickSubject();
        else
            TakeSubject(row);
        focusNextChild();
    });
    // Defaults reset only the periods. The subject, the item and the unposted choice keep their
    // current values.
    MyAccount->ShowDefaults = [this] {
        cbxFirstPeriod->setCurrentIndex(CurrentPeriodNumber() - 1);
        cbxLastPeriod->setCurrentIndex(CurrentPeriodNumber() - 1);
    };
}

bool TFrm_AccountConditionBase::LoadSubjects()
{
    // Mode "A" is queried with every id empty and both periods 0 to fetch the subject list. If the
    // query fails, RunSubjectDialog does not open the dialog.
    TAuxConditions all;
    all.Dimension = Dimension;
    all.SubjectId = all.DeptId = all.EmpId = all.UnitId = all.ProjectId = QString();
    all.FirstPeriod = all.LastPeriod = 0;
    TQueryDataSet ds;
    if (!QueryAuxBook(all, QStringLiteral("A"), QString(), ds))
        return false;
    LoadSubjectGrid(ds, *SubjectGrid);
    return true;
}

void TFrm_AccountConditionBase::Say(const QString &text, QWidget *focus)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
    if (focus)
        focus->setFocus();
}

void TFrm_AccountConditionBase::PickSubject()
{
    if (const int row = SelectAccountSubject(*SubjectGrid, this)) {
        edtSubject->setText(SubjectGrid->Cells(sgName, row));
        TakeSubject(row);
    }
}

void TFrm_AccountConditionBase::TakeSubject(int row)
{
    // The comparison happens before the overwrite, so SubjectChanged fires only for a different
    // subject. Choosing the same subject again keeps the chosen item.
    const bool changed = SubjectId != SubjectGrid->Cells(sgSelfID, row);
    SubjectId = SubjectGrid->Cells(sgSelfID, row);
    ProjectClassId = SubjectGrid->Cells(sgMtypeID, row);
    if (changed)
        SubjectChanged();
}

bool TFrm_AccountConditionBase::LookUpSubject()
{
    // A hidden subject box means the book has no subject condition, so the query takes the root id
    // instead.
    if (edtSubject->isHidden()) {
        SubjectId = kTreeRoot;
        return true;
    }
    const int row = FindSubjectRow(1, QString(), edtSubject->text(), *SubjectGrid);
    if (row == 0) {
        Say(QStringLiteral("请您先输入正确的会计科目的编号或全名！"), edtSubject);
        return false;
    }
    SubjectId = SubjectGrid->Cells(sgSelfID, row);
    ProjectClassId = SubjectGrid->Cells(sgMtypeID, row);
    return true;
}

// The indices are 0-based and the periods 1-based. A first period of 5 with a last of 3 is
// refused, and the members are set only after this check passes. If Confirm fails, the dialog
// stays open.
bool TFrm_AccountConditionBase::TakePeriodsAndConfirm()
{
    const int first = cbxFirstPeriod->currentIndex() + 1, last = cbxLastPeriod->currentIndex() + 1;
    if (last < first) {
        Say(QStringLiteral("您选择的开始会计期间不能大于结束会计期间！"), cbxFirstPeriod);
        return false;
    }
    FirstPeriod = first;
    LastPeriod = last;
    UnpostedFlag = rbIncludeUnposted->isChecked() ? 1 : 0;
    return MyAccount->Confirm();
}

void TFrm_AccountConditionBase::LoadPeriods(const QStringList &c)
{
    // Slots 0 and 1 are clamped into 1–12 before indexing. Slot 2 reading "1" selects "include",
    // and anything else selects "exclude".
    cbxFirstPeriod->setCurrentIndex(std::clamp(StrToIntLead(c.value(0)), 1, 12) - 1);
    cbxLastPeriod->setCurrentIndex(std::clamp(StrToIntLead(c.value(1)), 1, 12) - 1);
    (StrToIntLead(c.value(2)) == 1 ? rbIncludeUnposted : rbExcludeUnposted)->setChecked(true);
}

// ---- one subject and one item -------------------------------------------------------

TFrm_AccountCondition01::TFrm_AccountCondition01(const QString &Code, QWidget *parent) : TFrm_AccountConditionBase(Code, parent)
{
    // A dimension missing from this table gets an empty label.
    static const QHash<QChar, QString> labels{{u'D', QStringLiteral("部    门：")}, {u'E', QStringLiteral("职    员：")},
                                              {u'C', QStringLiteral("客    户：")}, {u'S', QStringLiteral("供 应 商：")},
                                              {u'M', QStringLiteral("项    目：")}};
    lblItem = new QLabel(labels.value(Dimension), m_choices);
    edtItem = new TExEdit(m_choices);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->setReadOnly(true);
    auto *row = new QHBoxLayout(m_choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblItem);
    row->addWidget(edtItem, 1);
    // Kind "KX" hides the item row and "XK" hides the subject row; every other kind shows both.
    // Only KX, XK and SL replace the base window title.
    const QString kind = Code.mid(1);
    lblItem->setVisible(kind != QLatin1String("KX"));
    edtItem->setVisible(kind != QLatin1String("KX"));
    lblSubject->setVisible(kind != QLatin1String("XK"));
    edtSubject->setVisible(kind != QLatin1String("XK"));
    static const QHash<QString, QString> kinds{{QStringLiteral("XK"), QStringLiteral("科目总账选择框")},
                                               {QStringLiteral("SL"), QStringLiteral("三栏总账选择框")}};
    if (kind == QLatin1String("KX"))
        setWindowTitle(QStringLiteral("科目") + DimensionName(Dimension) + QStringLiteral("总账选择框"));
    else if (kinds.contains(kind))
        setWindowTitle(DimensionName(Dimension) + kinds.value(kind));

    connect(edtItem, &TCustomExEdit::OnButtonClick, this, &TFrm_AccountCondition01::PickItem);
    OnEnterKey(edtItem, [this] {
        PickItem();
        focusNextChild();
    });
    connect(findChild<QPushButton *>(QStringLiteral("btnOK")), &QPushButton::clicked, this, &TFrm_AccountCondition01::btnOKClick);
    // Slots 0–4 come from ItemConditions and slots 5–7 hold the subject id, text and project
    // class. The rest of the 20 slots stay empty.
    MyAccount->ReadConditions = [this] {
        QStringList c = ItemConditions();
        c[5] = SubjectId;
        c[6] = edtSubject->text();
        c[7] = ProjectClassId;
        return c;
    };
    MyAccount->LoadConditions = [this](const QStringList &c) {
        LoadItemConditions(c);
        // A set saved with an empty id falls back to the root id, so loading never leaves
        // SubjectId empty.
        SubjectId = c.value(5).isEmpty() ? kTreeRoot : c.value(5);
        edtSubject->setText(c.value(6));
        ProjectClassId = c.value(7);
    };
    MyAccount->CheckConditions = [this] {
        // Only visible boxes are checked. Box text without a matching id also fails.
        if (SubjectShown() && (edtSubject->text().trimmed().isEmpty() || SubjectId.trimmed().isEmpty())) {
            Say(QStringLiteral("会计科目不能全为空！"), edtSubject);
            return false;
        }
        if (ItemShown() && (edtItem->text().trimmed().isEmpty() || ItemId.trimmed().isEmpty())) {
            Say(DimensionName(Dimension) + QStringLiteral("选项不能为空！"), edtItem);
            return false;
        }
        return true;
    };
}

QStringList TFrm_AccountCondition01::ItemConditions() const
{
    // The list starts as 20 empty strings, so callers can assign slots by index.
    QStringList c(20);
    c[0] = QString::number(cbxFirstPeriod->currentIndex() + 1);
    c[1] = QString::number(cbxLastPeriod->currentIndex() + 1);
    c[2] = QString::number(rbIncludeUnposted->isChecked() ? 1 : 0);
    c[3] = ItemId;
    c[4] = edtItem->text();
    return c;
}

void TFrm_AccountCondition01::LoadItemConditions(const QStringList &c)
{
    LoadPeriods(c);
    ItemId = c.value(3).isEmpty() ? kTreeRoot : c.value(3);
    edtItem->setText(c.value(4));
}

bool TFrm_AccountCondition01::ItemShown() const
{
    return !edtItem->isHidden();
}

bool TFrm_AccountCondition01::SubjectShown() const
{
    return !edtSubject->isHidden();
}

QString TFrm_AccountCondition01::BlankItemMessage() const
{
    const QString name = DimensionName(Dimension);
    return QStringLiteral("%1条件不能为空，请选择%1！").arg(name);
}

void TFrm_AccountCondition01::SubjectChanged()
{
    // A project must belong to the subject's class.
    if (BookCode == QLatin1String("MSL")) {
        edtItem->clear();
        ItemId = kTreeRoot;
    }
}

void TFrm_AccountCondition01::PickItem()
{
    const bool project = Dimension == u'M';
    // In "SL" books, a project can be picked only after the subject has given its class.
    if (project && ProjectClassId.trimmed().isEmpty() && BookCode.mid(1) == QLatin1String("SL")) {
        Say(QStringLiteral("请先确定您要选择的科目条件！"), edtSubject);
        return;
    }
    TAccBaseArray chosen;
    // Only projects are filtered by the subject's class. A cancelled or empty pick leaves the box
    // and ItemId unchanged, and only the first chosen entry is used.
    if (!SelectBasicInfo(u'Q', Dimension, u'1', edtItem->text(), project ? ProjectClassId : QString(), QString(),
                         pickClass, chosen, 0)
        || chosen.isEmpty())
        return;
    edtItem->setText(chosen[0].LongName);
    ItemId = chosen[0].SelfID;
}

void TFrm_AccountCondition01::btnOKClick()
{
    // The subject is resolved before the item is checked, so a bad subject is reported first.
    if (!LookUpSubject())
        return;
    if (ItemShown() && edtItem->text().trimmed().isEmpty()) {
        Say(BlankItemMessage(), edtItem);
        return;
    }
    // With the item row hidden, ItemId becomes the root id so the query covers every item.
    if (!ItemShown())
        ItemId = kTreeRoot;
    if (TakePeriodsAndConfirm())
        accept();
}

// ---- one subject and a list of units ---------------------------------------------------

TFrm_AccountCondition02::TFrm_AccountCondition02(const QString &Code, QWidget *parent) : TFrm_AccountConditionBase(Code, parent)
{
    const bool suppliers = Dimension == u'S';
    setWindowTitle(suppliers ? QStringLiteral("科目供应商总账选择框") : QStringLiteral("科目客户总账选择框"));
    UnitTree = new QTreeWidget(m_choices);
    UnitTree->setObjectName(QStringLiteral("UnitTree"));
    UnitTree->setHeaderHidden(true);
    LevelBox = new QSpinBox(m_choices);
    LevelBox->setObjectName(QStringLiteral("LevelBox"));
    ChosenList = new QListWidget(m_choices);
    ChosenList->setObjectName(QStringLiteral("ChosenList"));
    ChosenList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QVBoxLayout;
    // The four buttons add the tree's current node, remove the selected rows, choose everything,
    // and clear the choice.
    for (const auto &[text, slot] : {std::pair{">", &TFrm_AccountCondition02::AddChosenUnits},
                                     {"<", &TFrm_AccountCondition02::RemoveChosenUnits},
                                     {">>", &TFrm_AccountCondition02::ChooseAllUnits},
                                     {"<<", &TFrm_AccountCondition02::ClearChosenUnits}}) {
        auto *button = new QPushButton(QString::fromLatin1(text), m_choices);
        connect(button, &QPushButton::clicked, this, slot);
        moves->addWidget(button);
    }
    auto *level = new QHBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("显示末级的级次："), m_choices));
    level->addWidget(LevelBox);
    auto *tree = new QVBoxLayout;
    tree->addWidget(new QLabel(suppliers ? QStringLiteral("供应商选择：") : QStringLiteral("客户选择："), m_choices));
    tree->addWidget(UnitTree);
    tree->addLayout(level);
    auto *row = new QHBoxLayout(m_choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(tree);
    row->addLayout(moves);
    row->addWidget(ChosenList);
    connect(UnitTree, &QTreeWidget::itemDoubleClicked, this, &TFrm_AccountCondition02::AddChosenUnits);
    connect(ChosenList, &QListWidget::itemDoubleClicked, this, &TFrm_AccountCondition02::RemoveChosenUnits);
    connect(findChild<QPushButton *>(QStringLiteral("btnOK")), &QPushButton::clicked, this, &TFrm_AccountCondition02::btnOKClick);
    MyAccount->ReadConditions = [this] { return ReadConditions(); };
    MyAccount->LoadConditions = [this](const QStringList &c) { LoadConditions(c); };
    MyAccount->CheckConditions = [this] {
        if (edtSubject->text().trimmed().isEmpty() || SubjectId.trimmed().isEmpty()) {
            Say(QStringLiteral("会计科目不能全为空！"), edtSubject);
            return false;
        }
        QStringList names;
        for (int i = 0; i < ChosenList->count(); ++i)
            names << ChosenList->item(i)->text();
        // These limits keep the texts within the saved-set fields that ReadConditions fills: 4 ×
        // 512 characters for names, and 4096 within 9 × 512 for ids.
        if (names.join(u',').size() > 2048 || ChosenIds.join(u',').size() > 4096) {
            Say(QStringLiteral("您所选择往来单位过多,请您删除其中一些往来单位！"), nullptr);
            return false;
        }
        return true;
    };
}

QString TFrm_AccountCondition02::ClientKinds() const
{
    // These are the isclient values both unit queries accept for this dimension.
    return Dimension == u'S' ? QStringLiteral("0,2,4,5") : QStringLiteral("0,1,4,5");
}

void TFrm_AccountCondition02::BuildUnitTree()
{
    UnitTree->clear();
    // The root item carries the root id, which AddChosenUnits treats as "every unit".
    auto *root = new QTreeWidgetItem(UnitTree, {Dimension == u'S' ? QStringLiteral("供应商资料") : QStringLiteral("客户资料")});
    root->setData(0, Qt::UserRole, kTreeRoot);
    UnitTree->setCurrentItem(root);
    LevelBox->setRange(1, 5);
    LevelBox->setValue(1);
    TQueryDataSet q;
    if (!OpenCardSelect(q, QStringLiteral("SELECT NodeIndex, SelfID, CodeName, LongName FROM AAAAABY WHERE NodeIndex <= 5 AND "
                                          "NodeIndex > 0 AND deleted <> 1 AND isclient IN (%1) ORDER BY SelfID")
                               .arg(ClientKinds())))
        return;
    // The last node added on each level; a row goes under the one of the level above.
    QTreeWidgetItem *last[6] = {root};
    // Rows arrive in SelfID order. Each row attaches under the latest node one level up. For
    // levels 1, 2, 2, 1, 2, the first level-1 node gets two children and the second gets one.
    // Clearing the deeper slots makes the loop skip a row whose parent level has not appeared
    // since.
    for (q.First(); !q.Eof(); q.Next()) {
        const int level = q.FieldByName(QStringLiteral("NodeIndex")).AsInteger();
        if (level < 1 || level > 5 || !last[level - 1])
            continue;
        auto *node = new QTreeWidgetItem(last[level - 1], {q.FieldByName(QStringLiteral("LongName")).AsString()});
        node->setData(0, Qt::UserRole, q.FieldByName(QStringLiteral("SelfID")).AsString());
        last[level] = node;
        std::fill(last + level + 1, last + 6, nullptr);
    }
    root->setExpanded(true);
}

void TFrm_AccountCondition02::AddChosenUnits()
{
    const QTreeWidgetItem *node = UnitTree->currentItem();
    if (!node)
        return;
    const QString id = node->data(0, Qt::UserRole).toString();
    // The root can be chosen only while nothing else is.
    if (id == kTreeRoot && !ChosenIds.isEmpty()) {
        Say(Dimension == u'S' ? QStringLiteral("您已经选择了供应商资料或者它的子类，不能再选择所有供应商资料，请重新选择！")
                              : QStringLiteral("您已经选择了客户资料或者它的子类，不能再选择所有客户资料，请重新选择！"),
            nullptr);
        return;
    }
    // The tree's ids come from the unit table; a root reads every unit.
    QString prefix = id == kTreeRoot ? QString() : id;
    // Doubling any quote keeps the id inside the SQL string literal.
    prefix.replace(u'\'', QStringLiteral("''"));
    TQueryDataSet q;
    // Only units at exactly the level in LevelBox are read. With node "001" and level 2, these are
    // the level-2 units whose ids start with "001", not the node itself.
    if (!OpenCardSelect(q, QStringLiteral("SELECT SelfID, LongName FROM AAAAABY WHERE SelfID LIKE '%1%' AND deleted <> 1 AND "
                                          "isclient IN (%2) AND NodeIndex = %3 ORDER BY SelfID")
                               .arg(prefix, ClientKinds())
                               .arg(LevelBox->value())))
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString unit = q.FieldByName(QStringLiteral("SelfID")).AsString();
        const QString name = q.FieldByName(QStringLiteral("LongName")).AsString();
        // The first clash stops the loop. Units added earlier in the same pass stay chosen.
        const TUnitClash clash = UnitChoiceConflict(ChosenIds, unit);
        if (clash.Kind != TUnitConflict::None) {
            Say(UnitConflictMessage(clash.Kind, Dimension, name), nullptr);
            return;
        }
        ChosenList->addItem(name);
        ChosenIds << u'\'' + unit + u'\'';
    }
}

void TFrm_AccountCondition02::RemoveChosenUnits()
{
    // Rows are walked backwards so that each removal does not shift rows not yet visited.
    // ChosenIds stays index-for-index with ChosenList.
    for (int i = ChosenList->count() - 1; i >= 0; --i)
        if (ChosenList->item(i)->isSelected()) {
            delete ChosenList->takeItem(i);
            ChosenIds.removeAt(i);
        }
}

void TFrm_AccountCondition02::ChooseAllUnits()
{
    ClearChosenUnits();
    // The whole choice is replaced by one entry labelled with the tree root's text.
    ChosenList->addItem(UnitTree->topLevelItemCount() ? UnitTree->topLevelItem(0)->text(0) : QString());
    ChosenIds << QStringLiteral("'00000'");
}

void TFrm_AccountCondition02::ClearChosenUnits()
{
    ChosenList->clear();
    ChosenIds.clear();
}

void TFrm_AccountCondition02::btnOKClick()
{
    if (!LookUpSubject())
        return;
    if (ChosenIds.isEmpty()) {
        Say(Dimension == u'S' ? QStringLiteral("请选择您需要查看的供应商！") : QStringLiteral("请选择您需要查看的客户！"), nullptr);
        return;
    }
    // UnitIdList is comma text of quoted ids, as AddChosenUnits stores them.
    UnitIdList = ChosenIds.join(u',');
    if (TakePeriodsAndConfirm())
        accept();
}

QStringList TFrm_AccountCondition02::ReadConditions() const
{
    QStringList names;
    for (int i = 0; i < ChosenList->count(); ++i)
        names << ChosenList->item(i)->text();
    // Slots 0–6 come first, with slot 6 empty. Names fill slots 7–10 and ids fill 11–19: 20 slots
    // in all.
    QStringList c{QString::number(cbxFirstPeriod->currentIndex() + 1), QString::number(cbxLastPeriod->currentIndex() + 1),
                  QString::number(rbIncludeUnposted->isChecked() ? 1 : 0), SubjectId, edtSubject->text(), ProjectClassId,
                  QString()};
    c << Pieces(names.join(u','), 4) << Pieces(ChosenIds.join(u','), 9);
    return c;
}

void TFrm_AccountCondition02::LoadConditions(const QStringList &c)
{
    LoadPeriods(c);
    SubjectId = c.value(3).isEmpty() ? kTreeRoot : c.value(3);
    edtSubject->setText(c.value(4));
    ProjectClassId = c.value(5);
    ClearChosenUnits();
    // The pieces are glued back together before splitting, so a name or id cut at a 512-character
    // boundary is rejoined. Empty pieces drop out.
    const QStringList names = c.mid(7, 4).join(QString()).split(u',', Qt::SkipEmptyParts);
    const QStringList ids = c.mid(11, 9).join(QString()).split(u',', Qt::SkipEmptyParts);
    // Both lists come back whole or not at all.
    if (names.size() != ids.size())
        return;
    ChosenList->addItems(names);
    ChosenIds = ids;
}

// ---- one item and a multi-column scheme --------------------------------------------------

TFrm_AccountCondition03::TFrm_AccountCondition03(const QString &Code, QWidget *parent) : TFrm_AccountCondition01(Code, parent)
{
    // The subject is not entered here. On OK, SubjectId comes from the chosen scheme.
    lblSubject->hide();
    edtSubject->hide();
    setWindowTitle(DimensionName(Dimension) + QStringLiteral("三栏总账选择框"));
    SchemeList = new QListWidget(this);
    SchemeList->setObjectName(QStringLiteral("SchemeList"));
    auto *box = new QWidget(this);
    LayOutSchemeList(box, SchemeList, btnAddScheme, btnEditScheme, btnDeleteScheme);
    // The scheme box joins the base's form, which is the layout of the group holding m_choices.
    if (auto *form = qobject_cast<QFormLayout *>(m_choices->parentWidget()->layout()))
        form->addRow(box);
    connect(btnAddScheme, &QPushButton::clicked, this, &TFrm_AccountCondition03::AddScheme);
    connect(btnEditScheme, &QPushButton::clicked, this, &TFrm_AccountCondition03::EditScheme);
    connect(btnDeleteScheme, &QPushButton::clicked, this, &TFrm_AccountCondition03::DeleteScheme);
    // Slot 5 holds the chosen scheme's entry text instead of a subject.
    MyAccount->ReadConditions = [this] {
        QStringList c = ItemConditions();
        c[5] = SavedSchemeText();
        return c;
    };
    MyAccount->LoadConditions = [this](const QStringList &c) {
        LoadItemConditions(c);
        // A scheme is matched by its text. If none matches, the current row stays as it was.
        for (int i = 0; i < SchemeList->count(); ++i)
            if (SchemeList->item(i)->text() == c.value(5))
                SchemeList->setCurrentRow(i);
    };
    MyAccount->CheckConditions = [this] {
        if (edtItem->text().trimmed().isEmpty()) {
            Say(BlankItemMessage(), edtItem);
            return false;
        }
        return true;
    };
}

QString TFrm_AccountCondition03::SavedSchemeText() const
{
    // With no current item, the first scheme's text is saved.
    if (SchemeList->count() == 0)
        return QString();
    const QListWidgetItem *chosen = SchemeList->currentItem();
    return (chosen ? chosen : SchemeList->item(0))->text();
}

void TFrm_AccountCondition03::LoadColumnSchemes()
{
    SchemeList->clear();
    // The scheme list depends on the periods and the flag, so the entry function seeds them before
    // prepare runs. SchemeList rows stay parallel to Schemes.
    QueryColumnSchemes(FirstPeriod, LastPeriod, UnpostedFlag, Schemes);
    for (const TColumnScheme &scheme : Schemes)
        SchemeList->addItem(scheme.EntryText());
}

void TFrm_AccountCondition03::AddScheme()
{
    OpenMultiColumnSetup(u'A', 0, QString(), QString(), QString(), this);
    // Rereading after setup keeps the rows parallel to Schemes, which EditScheme and DeleteScheme
    // index by row.
    LoadColumnSchemes();
}

void TFrm_AccountCondition03::EditScheme()
{
    const int row = SchemeList->currentRow();
    if (row < 0 || row >= Schemes.size())
        return;
    const TColumnScheme scheme = Schemes[row];
    OpenMultiColumnSetup(u'M', scheme.OrderId, scheme.SelfID, scheme.CodeName, scheme.LongName, this);
    LoadColumnSchemes();
}

void TFrm_AccountCondition03::DeleteScheme()
{
    const int row = SchemeList->currentRow();
    if (row < 0 || row >= Schemes.size())
        return;
    // The list is reread only when the operator agrees and the delete succeeds.
    if (AskDeleteScheme(Schemes[row]) && DeleteColumnScheme(Schemes[row].OrderId))
        LoadColumnSchemes();
}

void TFrm_AccountCondition03::PickItem()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', Dimension, u'0', edtItem->text(), QString(), QString(), 0, chosen, 0) || chosen.isEmpty())
        return;
    edtItem->setText(chosen[0].LongName);
    ItemId = chosen[0].SelfID;
}

void TFrm_AccountCondition03::btnOKClick()
{
    const int row = SchemeList->currentRow();
    // A scheme row must be current and within Schemes.
    if (!SchemeList->currentItem() || row < 0 || row >= Schemes.size()) {
        Say(QStringLiteral("请选择多栏账科目！"), SchemeList);
        return;
    }
    // The scheme fields are copied before the item check, so they stay set even when a blank item
    // stops the OK.
    SchemeOrderId = Schemes[row].OrderId;
    SubjectId = Schemes[row].SelfID;
    SchemeDirection = Schemes[row].Direction;
    if (edtItem->text().trimmed().isEmpty()) {
        Say(BlankItemMessage(), edtItem);
        return;
    }
    if (TakePeriodsAndConfirm())
        accept();
}

// ---- entry points ------------------------------------------------------------------------

namespace {

// Shows the dialog once `prepare` has read what it lists (false: it does not open) and its
// saved sets are loaded, and on confirmation gives the periods and the flag.
bool RunConditionDialog(TFrm_AccountConditionBase &form, const std::function<bool()> &prepare, int &FirstPeriod,
                        int &LastPeriod, int &UnpostedFlag)
{
    if (!prepare())
        return false;
    // Saved sets are loaded only after prepare has filled the subjects, the unit tree or the
    // schemes.
    form.MyAccount->LoadConditionSetTree();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The reference outputs are written only on accept. Otherwise the caller's values are left
    // untouched.
    FirstPeriod = form.FirstPeriod;
    LastPeriod = form.LastPeriod;
    UnpostedFlag = form.UnpostedFlag;
    return true;
}

// The dialogs with a subject box read the subjects first and give the subject back.
bool RunSubjectDialog(TFrm_AccountConditionBase &form, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag, QString &SubjectId,
                      QString &ProjectClassId, const std::function<void()> &more = {})
{
    // Seeding the caller's ids lets TakeSubject detect a real change. It also keeps these ids when
    // the subject box is hidden and never resolved.
    form.SubjectId = SubjectId;
    form.ProjectClassId = ProjectClassId;
    const auto prepare = [&] {
        if (!form.LoadSubjects())
            return false;
        // The extra step runs only after the subjects load successfully. For unit books, this step
        // builds the unit tree.
        if (more)
            more();
        return true;
    };
    if (!RunConditionDialog(form, prepare, FirstPeriod, LastPeriod, UnpostedFlag))
        return false;
    SubjectId = form.SubjectId;
    ProjectClassId = form.ProjectClassId;
    return true;
}

} // namespace

bool AskAssistBookConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag, QString &ItemId,
                             QString &SubjectId, QString &ProjectClassId, QWidget *parent)
{
    TFrm_AccountCondition01 form(BookCode, parent);
    form.ItemId = ItemId;
    if (!RunSubjectDialog(form, FirstPeriod, LastPeriod, UnpostedFlag, SubjectId, ProjectClassId))
        return false;
    ItemId = form.ItemId;
    return true;
}

bool AskAssistBookUnitConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag,
                                 QString &UnitIdList, QString &SubjectId, QString &ProjectClassId, QWidget *parent)
{
    TFrm_AccountCondition02 form(BookCode, parent);
    // The unit list is not seeded from UnitIdList, so the choice starts empty unless a saved set
    // fills it.
    if (!RunSubjectDialog(form, FirstPeriod, LastPeriod, UnpostedFlag, SubjectId, ProjectClassId, [&] { form.BuildUnitTree(); }))
        return false;
    UnitIdList = form.UnitIdList;
    return true;
}

bool AskAssistMultiColConditions(const QString &BookCode, int &FirstPeriod, int &LastPeriod, int &UnpostedFlag,
                                 int &SchemeOrderId, QString &SubjectId, QString &SchemeDirection, QString &ItemId,
                                 QWidget *parent)
{
    TFrm_AccountCondition03 form(BookCode, parent);
    form.ItemId = ItemId;
    // The periods and flag are seeded because LoadColumnSchemes queries with them before the
    // dialog appears.
    form.FirstPeriod = FirstPeriod;
    form.LastPeriod = LastPeriod;
    form.UnpostedFlag = UnpostedFlag;
    const auto prepare = [&] {
        form.LoadColumnSchemes();
        return true;
    };
    if (!RunConditionDialog(form, prepare, FirstPeriod, LastPeriod, UnpostedFlag))
        return false;
    SchemeOrderId = form.SchemeOrderId;
    SubjectId = form.SubjectId;
    SchemeDirection = form.SchemeDirection;
    ItemId = form.ItemId;
    return true;
}
