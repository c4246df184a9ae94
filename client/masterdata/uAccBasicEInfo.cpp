/*
 * Provides the employee entry card, a form of labelled boxes built on the shared basic-info card.
 * LoadRow fills the boxes and the private department id and birthday text from a record, and
 * LockCard makes the card read-only. SaveCard checks the input, resolves a typed department, then
 * sends one employee record to the application server. The department box and the date picker each
 * keep their own state beside the visible text, and SaveCard reads that state rather than the
 * widgets.
 */
#include "uAccBasicEInfo.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "PinyinBox.h"
#include "ResultCodes.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QSignalBlocker>

namespace {

// The stored birthday text for "no birthday". It is also the date the picker shows when there is
// none.
const QString kNoBirthday = QStringLiteral("1900-01-01");

} // namespace

TfrmAccBasicEInfo::TfrmAccBasicEInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TBasicInfoCard(QStringLiteral("基本信息--公司职员录入框"), RowNo, CopyFlag, Action, DataSet, parent)
{
    EditFull = AddEdit(QStringLiteral("职员全名"), 60);
    EditCode = AddEdit(QStringLiteral("职员编号"), 26);
    // The picker button asks the card's picker for a department with kind 'D'. It replaces both
    // the id and the shown name only when the picker returns true, so a cancelled pick leaves the
    // previous department untouched.
    EditDarp = AddPickerEdit(QStringLiteral("所在部门"), [this] {
        QString id, name;
        if (CardPicker() && CardPicker()('D', id, name)) {
            m_departmentId = id;
            EditDarp->setText(name);
        }
    });
    EditTel = AddEdit(QStringLiteral("联系电话"), 20);
    EditAddr = AddEdit(QStringLiteral("地址"), 20);
    EditBDay = new QDateEdit(this);
    EditBDay->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    EditBDay->setMinimumDate(QDate(1900, 1, 1));
    EditBDay->setDate(QDate(1900, 1, 1));
    AddRow(QStringLiteral("出生日期"), EditBDay);
    EditPiyi = AddEdit(QStringLiteral("助 记 码"), 30);
    FollowNameWithPinyin(EditFull, EditPiyi);
    EditMemo = AddEdit(QStringLiteral("备注"), 256);
    EditUpLimit = AddEdit(QStringLiteral("信用额度"), 20);
    EditUpLimit->hide();
    // Hides the cell in column 0 of the last grid row, which is the row just added for 信用额度, so
    // the credit-limit row stays out of sight while its box still loads and saves.
    m_fields->itemAtPosition(m_fields->rowCount() - 1, 0)->widget()->hide();
    // A department typed in names another than the one picked or copied: it is looked up
    // when the card is saved.
    connect(EditDarp, &QLineEdit::textEdited, this, [this] { m_departmentId.clear(); });
    // Only the user's choice changes the birthday; 1900-01-01 stands for none.
    connect(EditBDay, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // Picking 1900-01-01 stores an empty text, so SaveCard sends no birthday. Any other date
        // is stored as yyyy-MM-dd, for example 1985-06-12.
        m_birthday = date == QDate(1900, 1, 1) ? QString() : date.toString(QStringLiteral("yyyy-MM-dd"));
    });
}

// Accepts text only if it has a dash at index 4 and index 7 and a leading year strictly between
// 1900 and 2100. For example, "1985-06-12" is kept, while "1985/06/12" and "2100-01-01" fall back
// to kNoBirthday. The chosen text is then turned into a date through its day count.
QDate TfrmAccBasicEInfo::PickerDate(const QString &birthday)
{
    const int year = StrToIntLead(birthday.left(4));
    const bool shaped = birthday.size() >= 8 && birthday.at(4) == QLatin1Char('-') && birthday.at(7) == QLatin1Char('-');
    const QString shown = shaped && year > 1900 && year < 2100 ? birthday : kNoBirthday;
    return DaysToDate(DateTextToDays(shown, true));
}

void TfrmAccBasicEInfo::LoadRow(TClientDataSet &ds)
{
    auto text = [&ds](const char *column) { return ds.FieldByName(QString::fromLatin1(column)).AsString(); };
    EditFull->setText(text("LongName"));
    EditCode->setText(text("CodeName"));
    EditDarp->setText(text("BranchName"));
    m_departmentId = text("BranchID");
    EditTel->setText(text("Telephone"));
    EditAddr->setText(text("ADDRESS"));
    EditPiyi->setText(text("Bopomofo"));
    EditMemo->setText(text("Memo"));
    EditUpLimit->setText(text("ReceiveUpLimit"));
    m_birthday = text("BIRTHDAY");
    // Blocking dateChanged keeps the loaded text in m_birthday exactly as stored. Without it, the
    // handler would overwrite the text with the picker's reformatted date, or clear it.
    const QSignalBlocker loading(EditBDay);
    EditBDay->setDate(PickerDate(m_birthday));
}

void TfrmAccBasicEInfo::LockCard()
{
    for (QLineEdit *e : {EditFull, EditCode, EditDarp, EditTel, EditAddr, EditPiyi, EditMemo})
        e->setReadOnly(true);
    EditBDay->setEnabled(false);
    Ok_Button->setEnabled(false);
}

QList<QWidget *> TfrmAccBasicEInfo::EscBoxes() const
{
    return {EditUpLimit, EditFull, EditCode, EditTel, EditAddr};
}

bool TfrmAccBasicEInfo::SaveCard()
{
    if (IsBlankStr(EditFull->text())) {
        ShowMessageForm(QStringLiteral("警告！"), QStringLiteral("全名不能为空!"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        EditFull->setFocus();
        return false;
    }
    // A blank 助记码 is built from the full name, so every saved employee has one.
    const QString pinyin = IsBlankStr(EditPiyi->text()) ? MakePinYinCode(EditFull->text()) : EditPiyi->text();
    // An untouched picker still holds its initial 1900-01-01 text, which is sent as "no birthday".
    if (m_birthday == kNoBirthday)
        m_birthday.clear();
    // A blank department box always saves without a department. Text with no known id must be
    // resolved first, and if that lookup fails the save is aborted.
    if (IsBlankStr(EditDarp->text()))
        m_departmentId.clear();
    else if (m_departmentId.isEmpty() && !FindTypedDepartment())
        return false;
    int result = 0;
    DataModule1->GetAppServer().SaveEmployee({.Modify = m_modify,
                                              .ID = m_id,
                                              .FullName = EditFull->text(),
                                              .Code = EditCode->text(),
                                              .DepartmentID = m_departmentId,
                                              .Telephone = EditTel->text(),
                                              .Address = EditAddr->text(),
                                              .Memo = EditMemo->text(),
                                              .PinYin = pinyin,
                                              .Birthday = m_birthday,
                                              .CreditLimit = StrToDecimalKind(dkAmount, EditUpLimit->text())},
                                             result);
    // Any negative code is a refusal. Known codes show their own message and the card stays open;
    // the map is built once on first use.
    if (result < 0) {
        static const QHash<int, QString> messages{
            {resultcode::kCardFailed, QStringLiteral("数据库操作失败！")},
            {resultcode::kCardStillOwed, QStringLiteral("此记录还有应收应付！")},
            {resultcode::kCardNoParent, QStringLiteral("父亲ID号不存在！")},
            {resultcode::kCardSameRecord, QStringLiteral("数据库中已经有相同的记录！")},
            {resultcode::kCardPosted, QStringLiteral("此记录已经过账，不能再分类！")},
            {resultcode::kCardClash, QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！\r请更改记录或在基本信息设置模块更改配置！")},
            {resultcode::kCardIsOperator, QStringLiteral("该职员已经是系统的操作人员，不能做分类处理！")}};
        ShowCodeMessage(result, messages);
        return false;
    }
    return true;
}

bool TfrmAccBasicEInfo::FindTypedDepartment()
{
    // By code when it is plain letters and digits, else by name; the picker shows the
    // near matches when there is no single one.
    const QString typed = EditDarp->text().trimmed();
    // Any character above 0x7F marks the text as a name. For example, "财务部" is searched by name
    // (mode '2') and "D01" by code (mode '1').
    const bool byName = std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    TAccBaseArray found;
    // Only the first match is taken, and only when it carries an id.
    if (SelectBasicInfo('Q', 'D', byName ? '2' : '1', typed, QString(), QString(), 0, found) && !found.isEmpty()
        && !found[0].SelfID.isEmpty()) {
        m_departmentId = found[0].SelfID;
        EditDarp->setText(found[0].LongName);
        return true;
    }
    ShowMessageForm(QStringLiteral("警告！"), QStringLiteral("没有找到部门“%1”，请重新输入或点击…选择所在部门！").arg(typed),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    EditDarp->setFocus();
    return false;
}

// Runs the card modally on the stack. Returns whatever Execute reports.
bool EditEmployeeCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TfrmAccBasicEInfo card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}
