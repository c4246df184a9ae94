/*
 * Shows, adds or changes one trading unit: the constructor builds the fields, LoadRow fills them
 * from the current row, and SaveCard validates them and sends them to the server's SaveUnit. The
 * area id and the unit type live in m_areaId and m_unitType rather than in the boxes. LoadRow, the
 * area picker, hand edits of the area box and unit-type choices all write these two members, and
 * SaveCard sends them. After a successful change, m_update checks the stored unit again, and a
 * refusal there still marks the card's result as true.
 */
#include "uAccBasicCInfo.h"

#include "GbkText.h"
#include "NumberRoutines.h"
#include "PinyinBox.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerMessageText.h"
#include "ServerProcedures.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

namespace {

// Maps the server's negative result codes to the texts that ShowCodeMessage displays. The table is
// a function-local static, so it is built once on the first call.
const QHash<int, QString> &SaveMessages()
{
    static const QHash<int, QString> messages{
        {resultcode::kCardFailed, QStringLiteral("数据库操作失败！")},
        {resultcode::kCardStillOwed, QStringLiteral("此记录还有应付款！")},
        {resultcode::kCardNoParent, QStringLiteral("父亲ID号不存在！")},
        {resultcode::kCardSameRecord, QStringLiteral("数据库中已经有相同的记录！")},
        {resultcode::kCardBooksOpened, QStringLiteral("已经完成开账，不能修改应收应付！")},
        {resultcode::kCardPosted, QStringLiteral("此记录已经过账，不能再分类！")},
        {resultcode::kCardClash, QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！\r请更改记录或在基本信息设置模块更改配置！")}};
    return messages;
}

// Types 4 and 5 count as stores. LoadRow shows them as the first combo item, but m_unitType keeps
// the real value, so a store is saved with its own type.
bool IsStore(int type)
{
    return type == 4 || type == 5;
}

} // namespace

TInfoCForm::TInfoCForm(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent)
    : TBasicInfoCard(QStringLiteral("基本信息--单位录入框"), RowNo, CopyFlag, Action, DataSet, parent),
      m_update(new TQueryDataSet(this))
{
    UserCodeEdit = AddEdit(QStringLiteral("单位编号"), 26);
    FullNameEdit = AddEdit(QStringLiteral("单位全名"), 60);
    NameEdit = AddEdit(QStringLiteral("单位简名"), 30);
    EditPiyi = AddEdit(QStringLiteral("拼音编码"), 30);
    FollowNameWithPinyin(FullNameEdit, EditPiyi);
    TaxEdit = AddEdit(QStringLiteral("税号"), 50);
    AreaEdit = AddPickerEdit(QStringLiteral("地区"), [this] { AreaEditButtonClick(); });
    BankEdit = AddEdit(QStringLiteral("开户行及账号"), 50);
    AddressEdit = AddEdit(QStringLiteral("单位地址"), 100);
    TelEdit = AddEdit(QStringLiteral("单位电话"), 60);
    FaxEdit = AddEdit(QStringLiteral("单位传真号"), 30);
    PostCodeEdit = AddEdit(QStringLiteral("单位邮编"), 50);
    PersonEdit = AddEdit(QStringLiteral("联系人"), 50);
    CommentMemo = AddEdit(QStringLiteral("备注"), 256);
    cbxUnitType = new QComboBox(this);
    cbxUnitType->addItems({QStringLiteral("所　有"), QStringLiteral("客　户"), QStringLiteral("供应商")});
    AddRow(QStringLiteral("单位类型"), cbxUnitType);
    // The price box and its caption are built but hidden, so the price code only round-trips
    // whatever LoadRow read.
    Price_Box = new QComboBox(this);
    for (int i = 1; i <= 5; ++i)
        Price_Box->addItem(QStringLiteral("使用预设售价%1").arg(i));
    Price_Box->addItem(QStringLiteral("使用零售价"));
    AddRow(QStringLiteral("售价选择"), Price_Box);
    Price_Box->hide();
    // Hides the widget at column 0 of the grid's last row, which is the caption of the price row
    // that AddRow has just added. Any row added between these calls would hide the wrong caption.
    m_fields->itemAtPosition(m_fields->rowCount() - 1, 0)->widget()->hide();
    m_firstFocus = UserCodeEdit;

    // activated fires only on a user's choice, not on setCurrentIndex. Prepare and LoadRow can
    // therefore set the box without running the store check.
    connect(cbxUnitType, &QComboBox::activated, this, &TInfoCForm::cbxUnitTypeChange);
    // An area box cleared by hand files the unit under no area.
    connect(AreaEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (IsBlankStr(text))
            m_areaId.clear();
    });
}

// Resets both boxes to their first item, then returns the base class's preparation result.
bool TInfoCForm::Prepare()
{
    Price_Box->setCurrentIndex(0);
    cbxUnitType->setCurrentIndex(0);
    return TBasicInfoCard::Prepare();
}

void TInfoCForm::LoadRow(TClientDataSet &ds)
{
    // Reads one column of the current row as text.
    auto text = [&ds](const char *column) { return ds.FieldByName(QString::fromLatin1(column)).AsString(); };
    UserCodeEdit->setText(text("CodeName"));
    FullNameEdit->setText(text("LongName"));
    EditPiyi->setText(text("Bopomofo"));
    TaxEdit->setText(text("TAXNUMBER"));
    AreaEdit->setText(text("AreaName"));
    m_areaId = text("AreaID");
    BankEdit->setText(text("BankAcount"));
    AddressEdit->setText(text("Address"));
    TelEdit->setText(text("Telephone"));
    FaxEdit->setText(text("Faxes"));
    PostCodeEdit->setText(text("Postalcode"));
    PersonEdit->setText(text("Linkman"));
    CommentMemo->setText(text("Memo"));
    // PriceKindMap with 'O' turns the stored prepPrice into a box index. SaveCard uses 'I' to turn
    // the index back.
    Price_Box->setCurrentIndex(PriceKindMap('O', ds.FieldByName(QStringLiteral("prepPrice")).AsInteger()));
    // A new unit beside the row starts from it but names itself.
    NameEdit->setText(m_action == 'A' && m_copyFlag == 1 ? QString() : text("ShortName"));
    m_unitType = ds.FieldByName(QStringLiteral("isClient")).AsInteger();
    // Only types 1 and 2 have their own combo items. For example, isClient 4 shows index 0 while
    // m_unitType stays 4.
    cbxUnitType->setCurrentIndex(m_unitType == 1 || m_unitType == 2 ? m_unitType : 0);
}

// Makes every text box read-only and disables the price box and OK, so the card only shows the
// unit.
void TInfoCForm::LockCard()
{
    for (QLineEdit *e : {UserCodeEdit, FullNameEdit, NameEdit, EditPiyi, TaxEdit, AreaEdit, BankEdit, AddressEdit, TelEdit, FaxEdit,
                         PostCodeEdit, PersonEdit, CommentMemo})
        e->setReadOnly(true);
    Price_Box->setEnabled(false);
    Ok_Button->setEnabled(false);
}

QList<QWidget *> TInfoCForm::EscBoxes() const
{
    return {UserCodeEdit, FullNameEdit, NameEdit, TaxEdit, BankEdit, AddressEdit, TelEdit, PersonEdit};
}

// Both the picker and its call result are checked, and the id and name change together only on
// success. A cancelled pick keeps the previous area.
void TInfoCForm::AreaEditButtonClick()
{
    QString id, name;
    if (CardPicker() && CardPicker()('Z', id, name)) {
        m_areaId = id;
        AreaEdit->setText(name);
    }
}

// For a store, any choice brings a warning and resets the box to index 0, while m_unitType stays
// unchanged. Otherwise the index is the type code itself: 0 all, 1 customer, 2 supplier.
void TInfoCForm::cbxUnitTypeChange(int index)
{
    if (IsStore(m_unitType)) {
        ShowMessageForm(QStringLiteral("警告！"), QStringLiteral("此往来单位类型为门店，不能更改!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        cbxUnitType->setCurrentIndex(0);
        return;
    }
    m_unitType = index;
}

// A blank short name is filled from GbkLeft of the full name with 4 before the full-name check
// runs.
bool TInfoCForm::SaveCard()
{
    if (IsBlankStr(NameEdit->text()))
        NameEdit->setText(GbkLeft(FullNameEdit->text(), 4));
    if (IsBlankStr(FullNameEdit->text())) {
        ShowMessageForm(QStringLiteral("警告！"), QStringLiteral("全名不能为空!"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        FullNameEdit->setFocus();
        return false;
    }
    // A blank query code is built from the full name. A typed one is sent unchanged.
    const QString pinyin = IsBlankStr(EditPiyi->text()) ? MakePinYinCode(FullNameEdit->text()) : EditPiyi->text();
    int result = 0;
    DataModule1->GetAppServer().SaveUnit({.Modify = m_modify,
                                          .ID = m_id,
                                          .FullName = FullNameEdit->text(),
                                          .ShortName = NameEdit->text(),
                                          .Code = UserCodeEdit->text(),
                                          .Telephone = TelEdit->text(),
                                          .Address = AddressEdit->text(),
                                          .PostalCode = PostCodeEdit->text(),
                                          .Contact = PersonEdit->text(),
                                          .TaxNumber = TaxEdit->text(),
                                          .Bank = BankEdit->text(),
                                          .Memo = CommentMemo->text(),
                                          .PinYin = pinyin,
                                          .UnitType = m_unitType,
                                          .AreaID = m_areaId,
                                          .Fax = FaxEdit->text(),
                                          .PriceCode = PriceKindMap('I', Price_Box->currentIndex())},
                                         result);
    // Any negative result is a refusal, shown through SaveMessages, and the card stays open.
    if (result < 0) {
        ShowCodeMessage(result, SaveMessages());
        return false;
    }
    // A new unit needs no further check.
    if (!m_modify)
        return true;
    // After a change, the unit is checked again. A negative @prm_AppCode brings the server's own
    // message.
    CheckSavedUnit(*m_update, m_id);
    if (m_update->Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        // The unit is stored already: whatever the user does next, the caller reloads.
        m_result = true;
        ShowMessageForm(QStringLiteral("提示"),
                        ServerMessageText(m_update->Params),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return false;
    }
    return true;
}

// The card lives on the stack for the dialog's run, and its Execute result is returned.
bool EditUnitCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    TInfoCForm card(RowNo, CopyFlag, Action, DataSet);
    return card.Execute();
}
