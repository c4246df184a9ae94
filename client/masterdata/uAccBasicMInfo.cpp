/*
 * A project card built on the simple card: its constructor adds a person-in-charge field filled
 * only through a picker and a two-choice indicator combo. LoadRow fills both from the record after
 * the base fields, LockCard also disables the combo, and SaveRow hands the person id and indicator
 * to RunSave under BasicCardList::Projects. EditProjectCard runs the card and returns what Execute
 * returns.
 */
#include "uAccBasicMInfo.h"

#include "ClientDataSet.h"

TfrmAccBasicMInfo::TfrmAccBasicMInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TfrmAccBasicDInfo({QStringLiteral("基本信息--项目信息录入框"), QStringLiteral("项目全名"), QStringLiteral("项目编号"), 50, 48}, RowNo,
                        CopyFlag, Action, DataSet, parent)
{
    EditZrr = AddPickerEdit(QStringLiteral("负 责 人"), [this] {
        QString id, name;
        // CardPicker may be unset; the field changes only when a picker exists and returns true
        // for kind 'E'.
        if (CardPicker() && CardPicker()('E', id, name)) {
            m_personId = id;
            EditZrr->setText(name);
        }
    });
    // Read-only, so the shown name and m_personId can only change together through the picker.
    EditZrr->setReadOnly(true);
    CboBox_Zblx = new QComboBox(this);
    CboBox_Zblx->addItems({QStringLiteral("正指标"), QStringLiteral("负指标")});
    AddRow(QStringLiteral("指标类型"), CboBox_Zblx);
}

void TfrmAccBasicMInfo::LoadRow(TClientDataSet &ds)
{
    TfrmAccBasicDInfo::LoadRow(ds);
    EditZrr->setText(ds.FieldByName(QStringLiteral("EmployeeName")).AsString());
    m_personId = ds.FieldByName(QStringLiteral("FzRen")).AsString();
    // A stored "1" selects index 0 (正指标); every other value, empty included, selects index 1.
    CboBox_Zblx->setCurrentIndex(ds.FieldByName(QStringLiteral("ZbLeiXing")).AsString() == QLatin1String("1") ? 0 : 1);
}

void TfrmAccBasicMInfo::LockCard()
{
    TfrmAccBasicDInfo::LockCard();
    CboBox_Zblx->setEnabled(false);
}

int TfrmAccBasicMInfo::SaveRow(const QString &pinyin)
{
    // This is the inverse of LoadRow: index 1 saves "0", index 0 saves "1", so a loaded "1" saves
    // back as "1" and any other loaded value saves as "0".
    return RunSave(BasicCardList::Projects, pinyin,
                   {.PersonID = m_personId, .ProjectKind = QString::fromLatin1(CboBox_Zblx->currentIndex() == 1 ? "0" : "1")});
}

const QHash<int, QString> &TfrmAccBasicMInfo::Messages() const
{
    return SettlementAndProjectMessages();
}

QList<QWidget *> TfrmAccBasicMInfo::EscBoxes() const
{
    return {EditName, EditCode, EditPiyi, CboBox_Zblx};
}

bool EditProjectCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TfrmAccBasicMInfo card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}
