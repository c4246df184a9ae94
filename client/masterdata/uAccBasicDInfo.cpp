/*
 * Provides one card class for departments, with full name, code, query code and note, which the
 * area and settlement-mode cards reuse. The Look values pick the captions and length limits.
 * SaveCard checks the name, derives the query code, and then calls the virtual SaveRow and
 * Messages. Subclasses override these to choose the server call and the texts of its negative
 * result codes. Areas go through SaveRegion. Departments and settlement modes go through RunSave
 * with their own list.
 */
#include "uAccBasicDInfo.h"

#include "NumberRoutines.h"
#include "PinyinBox.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

namespace {

// Conflict text used by the department and area tables. The settlement-mode table uses a shorter
// one.
const QString kClash = QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！\r请更改记录或在基本信息设置模块更改配置！");

// Builds the result-code table, where only the conflict text differs between cards.
QHash<int, QString> CommonMessages(const QString &clash)
{
    return {{resultcode::kCardFailed, QStringLiteral("数据库操作失败！")},
            {resultcode::kCardStillOwed, QStringLiteral("此记录还有库存数量！")},
            {resultcode::kCardNoParent, QStringLiteral("父亲ID号不存在！")},
            {resultcode::kCardSameRecord, QStringLiteral("数据库中已经有相同的记录！")},
            {resultcode::kCardPosted, QStringLiteral("此记录已经过账，不能再分类！")},
            {resultcode::kCardClash, clash}};
}

} // namespace

// Static, so the settlement and project table is built once on first use.
const QHash<int, QString> &SettlementAndProjectMessages()
{
    static const QHash<int, QString> messages = CommonMessages(QStringLiteral("此记录的编号和全名与其它记录相同！"));
    return messages;
}

TfrmAccBasicDInfo::TfrmAccBasicDInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TfrmAccBasicDInfo({QStringLiteral("基本信息--部门录入框"), QStringLiteral("部门全名"), QStringLiteral("部门编号"), 50, 26}, RowNo,
                        CopyFlag, Action, DataSet, parent)
{
}

// The AddEdit calls set the field order: name, code, query code, note. The query code follows the
// name as it is typed.
TfrmAccBasicDInfo::TfrmAccBasicDInfo(const Look &look, int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet,
                                     QWidget *parent)
    : TBasicInfoCard(look.caption, RowNo, CopyFlag, Action, DataSet, parent), QueryExDataSet(new TQueryDataSet(this))
{
    EditName = AddEdit(look.nameCaption, look.nameLimit);
    EditCode = AddEdit(look.codeCaption, look.codeLimit);
    EditPiyi = AddEdit(QStringLiteral("助 记 码"), 30);
    FollowNameWithPinyin(EditName, EditPiyi);
    EditMemo = AddEdit(QStringLiteral("备注"), 256);
}

void TfrmAccBasicDInfo::LoadRow(TClientDataSet &ds)
{
    EditName->setText(ds.FieldByName(QStringLiteral("LongName")).AsString());
    EditCode->setText(ds.FieldByName(QStringLiteral("CodeName")).AsString());
    EditPiyi->setText(ds.FieldByName(QStringLiteral("Bopomofo")).AsString());
    EditMemo->setText(ds.FieldByName(QStringLiteral("Memo")).AsString());
}

void TfrmAccBasicDInfo::LockCard()
{
    for (QLineEdit *e : {EditName, EditCode, EditPiyi, EditMemo})
        e->setReadOnly(true);
    Ok_Button->setEnabled(false);
}

QList<QWidget *> TfrmAccBasicDInfo::EscBoxes() const
{
    return {EditName, EditCode, EditPiyi};
}

// The area card does not override this, so departments and areas share this table.
const QHash<int, QString> &TfrmAccBasicDInfo::Messages() const
{
    static const QHash<int, QString> messages = CommonMessages(kClash);
    return messages;
}

bool TfrmAccBasicDInfo::SaveCard()
{
    if (IsBlankStr(EditName->text())) {
        ShowMessageForm(QStringLiteral("警告！"), QStringLiteral("全名不能为空!"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        EditName->setFocus();
        return false;
    }
    // SaveRow is virtual, so the subclass chooses the server call. A blank query code is made from
    // the full name.
    const int code = SaveRow(IsBlankStr(EditPiyi->text()) ? MakePinYinCode(EditName->text()) : EditPiyi->text());
    if (code < 0) {
        ShowCodeMessage(code, Messages());
        return false;
    }
    return true;
}

// The card values arrive by value, so a caller may preset extra fields. The id, name, code, note
// and query code are always overwritten here.
int TfrmAccBasicDInfo::RunSave(BasicCardList list, const QString &pinyin, BasicCardValues card)
{
    card.ID = m_id;
    card.LongName = EditName->text();
    card.CodeName = EditCode->text();
    card.Memo = EditMemo->text();
    card.PinYin = pinyin;
    return SaveBasicCard(*QueryExDataSet, list, m_modify, card);
}

int TfrmAccBasicDInfo::SaveRow(const QString &pinyin)
{
    return RunSave(BasicCardList::Departments, pinyin);
}

TfrmAccBasicZInfo::TfrmAccBasicZInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TfrmAccBasicDInfo({QStringLiteral("基本信息--地区录入框"), QStringLiteral("地区全名"), QStringLiteral("地区编号"), 60, 26}, RowNo,
                        CopyFlag, Action, DataSet, parent)
{
}

// Areas bypass RunSave. The server's SaveRegion takes the modify flag as 1 or 0 and reports its
// code through result.
int TfrmAccBasicZInfo::SaveRow(const QString &pinyin)
{
    int result = 0;
    DataModule1->GetAppServer().SaveRegion(m_modify ? 1 : 0, m_id, EditName->text(), EditCode->text(), EditMemo->text(), pinyin,
                                           result);
    return result;
}

TfrmAccBasicJInfo::TfrmAccBasicJInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TfrmAccBasicDInfo({QStringLiteral("基本信息--结算方式录入框"), QStringLiteral("结算方式全名"), QStringLiteral("结算方式编号"), 50, 30},
                        RowNo, CopyFlag, Action, DataSet, parent)
{
}

int TfrmAccBasicJInfo::SaveRow(const QString &pinyin)
{
    return RunSave(BasicCardList::SettlementModes, pinyin);
}

const QHash<int, QString> &TfrmAccBasicJInfo::Messages() const
{
    return SettlementAndProjectMessages();
}

// Same boxes as the base card but in reverse order.
QList<QWidget *> TfrmAccBasicJInfo::EscBoxes() const
{
    return {EditPiyi, EditCode, EditName};
}

// Each Edit function runs its card on the stack and returns Execute's result.
bool EditDepartmentCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TfrmAccBasicDInfo card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}

bool EditAreaCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TfrmAccBasicZInfo card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}

bool EditSettlementModeCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TfrmAccBasicJInfo card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}
