/*
 * Shows and saves the card for one subject of the chart of accounts on top of TBasicInfoCard.
 * LoadSubjectCardSettings reads three default subject ids and the foreign-currency option for each
 * card; the constructor lays out the fields; Prepare fills the project-class and currency lists,
 * then for actions A, M, R and S loads the current row and adjusts the card to the action.
 * SaveCard checks the entries, packs them into a SubjectCardValues and calls ChangeSubject or
 * AddSubject, taking a negative @prm_AppCode as refusal. Each project class and currency is held
 * as a name in a visible combo and its id at the same index in a hidden one.
 */
#include "uAccBasicAInfo.h"

#include "GbkText.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "PinyinBox.h"
#include "QueryDataSet.h"
#include "ServerMessageText.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "uMessageForm.h"

#include <QGridLayout>

namespace {

// ReadDefaultSubject reloads ds for the given name; an empty result gives an empty id, so no id
// comparison in Prepare, PrepareRow or SaveCard can match it.
QString DefaultSubject(TQueryDataSet &ds, const QString &name)
{
    ReadDefaultSubject(ds, name);
    return ds.IsEmpty() ? QString() : ds.FieldByName(QStringLiteral("AccountID")).AsString();
}

} // namespace

TSubjectCardSettings LoadSubjectCardSettings()
{
    TSubjectCardSettings settings;
    settings.ForeignCurrency = SetState::Option(SetOption::ForeignCurrency);
    TQueryDataSet ds;
    // One dataset serves all three reads; each id is taken out before the next read.
    settings.IncomeRootID = DefaultSubject(ds, QStringLiteral("ACCOUNT_ROOT_INCOME_ID"));
    settings.OutlayRootID = DefaultSubject(ds, QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID"));
    settings.CashBankID = DefaultSubject(ds, QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    return settings;
}

TInfoaForm::TInfoaForm(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, const TSubjectCardSettings &Settings,
                       QWidget *parent)
    : TBasicInfoCard(QStringLiteral("基本信息--会计科目录入框"), RowNo, CopyFlag, Action, DataSet, parent),
      m_settings(Settings), m_query(new TQueryDataSet(this))
{
    EditFull = AddEdit(QStringLiteral("科目全名"), 60);
    EditCode = AddEdit(QStringLiteral("科目编号"), 48);
    EditName = AddEdit(QStringLiteral("科目简名"), 30);
    EditPiyi = AddEdit(QStringLiteral("助 记 码"), 30);
    FollowNameWithPinyin(EditFull, EditPiyi);
    DriectionBox = new QComboBox(this);
    DriectionBox->addItems({QStringLiteral("借"), QStringLiteral("贷 ")});
    AddRow(QStringLiteral("借贷方向"), DriectionBox);
    Class_ComboBox = new QComboBox(this);
    Class_ComboBox->addItems({QStringLiteral("收入类"), QStringLiteral("支出类")});
    AddRow(QStringLiteral("科目类别"), Class_ComboBox);
    // Takes the label AddRow just placed in column 0 of the last grid row, so this line must
    // follow the AddRow of Class_ComboBox directly.
    Class_Label = qobject_cast<QLabel *>(m_fields->itemAtPosition(m_fields->rowCount() - 1, 0)->widget());
    // The class combo and its label stay hidden unless PrepareRow finds a new subject being added
    // directly under the income or outlay root.
    Class_ComboBox->hide();
    Class_Label->hide();
    EditMemo = AddEdit(QStringLiteral("用户注解"), 256);

    auto box = [this](const QString &caption) {
        auto *check = new QCheckBox(caption, this);
        check->installEventFilter(this);
        return check;
    };
    CheckCashBox = box(QStringLiteral("核算现金流量"));
    CheckDepBox = box(QStringLiteral("核算部门"));
    CheckEtypeBox = box(QStringLiteral("核算个人往来"));
    CheckClientBox = box(QStringLiteral("核算客户往来"));
    CheckBtypeBox = box(QStringLiteral("核算供应商往来"));
    CheckXmBox = box(QStringLiteral("核算项目"));
    CheckQtyBox = box(QStringLiteral("核算数量"));
    CheckWBBox = box(QStringLiteral("使用外币"));
    CheckJtypeBox = box(QStringLiteral("使用结算方式"));
    cbxForRetail = box(QStringLiteral("零售可用"));
    XiangMuBox = new QComboBox(this);
    XiangMuIDBox = new QComboBox(this);
    WaiBiBox = new QComboBox(this);
    WaiBiIDBox = new QComboBox(this);
    EditDanwei = new QLineEdit(this);
    // The ID boxes hold ids at the same indexes as the names in XiangMuBox and WaiBiBox; they are
    // never shown and only map a chosen name to its id.
    XiangMuIDBox->hide();
    WaiBiIDBox->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{XiangMuBox, WaiBiBox, EditDanwei})
        w->installEventFilter(this);

    auto *checks = new QGridLayout;
    checks->addWidget(CheckCashBox, 0, 0);
    checks->addWidget(CheckDepBox, 0, 1);
    checks->addWidget(CheckEtypeBox, 1, 0);
    checks->addWidget(CheckClientBox, 1, 1);
    checks->addWidget(CheckBtypeBox, 2, 0);
    checks->addWidget(CheckJtypeBox, 2, 1);
    checks->addWidget(CheckXmBox, 3, 0);
    checks->addWidget(XiangMuBox, 3, 1);
    checks->addWidget(CheckQtyBox, 4, 0);
    auto *unit = new QHBoxLayout;
    unit->addWidget(new QLabel(QStringLiteral("单位："), this));
    unit->addWidget(EditDanwei);
    checks->addLayout(unit, 4, 1);
    checks->addWidget(CheckWBBox, 5, 0);
    checks->addWidget(WaiBiBox, 5, 1);
    checks->addWidget(cbxForRetail, 6, 0);
    m_fields->addLayout(checks, m_fields->rowCount(), 0, 1, 2);

    connect(CheckQtyBox, &QCheckBox::clicked, this, &TInfoaForm::CheckQtyBoxClick);
    connect(CheckXmBox, &QCheckBox::clicked, this, &TInfoaForm::CheckXmBoxClick);
    connect(CheckWBBox, &QCheckBox::clicked, this, &TInfoaForm::CheckWBBoxClick);
    // A subject accounts for customers or for suppliers, never both.
    connect(CheckClientBox, &QCheckBox::toggled, this, [this](bool on) { CheckBtypeBox->setEnabled(!on); });
    connect(CheckBtypeBox, &QCheckBox::toggled, this, [this](bool on) { CheckClientBox->setEnabled(!on); });
    // The three dependent boxes start disabled and empty; the click handlers and LoadRow enable
    // them when their check box is on.
    SetBoxUsable(EditDanwei, false);
    SetBoxUsable(XiangMuBox, false);
    SetBoxUsable(WaiBiBox, false);
}

TInfoaForm::~TInfoaForm() = default;

void TInfoaForm::SetBoxUsable(QWidget *box, bool usable)
{
    box->setEnabled(usable);
    box->setStyleSheet(usable ? QStringLiteral("background-color: white;") : QStringLiteral("background-color: silver;"));
    // Disabling also empties the box: the unit text is cleared and a combo shows no choice, so
    // turning a check off drops what was entered.
    if (usable)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->clear();
    if (auto *list = qobject_cast<QComboBox *>(box))
        list->setCurrentIndex(-1);
}

void TInfoaForm::CheckQtyBoxClick()
{
    SetBoxUsable(EditDanwei, CheckQtyBox->isChecked());
}

void TInfoaForm::CheckXmBoxClick()
{
    SetBoxUsable(XiangMuBox, CheckXmBox->isChecked());
    // Clicking the check drops the class kept from the loaded row, so from then on only a class
    // picked in the list can be saved; the currency below works the same way.
    m_storedProjectClass.clear();
}

void TInfoaForm::CheckWBBoxClick()
{
    SetBoxUsable(WaiBiBox, CheckWBBox->isChecked());
    m_storedCurrency.clear();
}

void TInfoaForm::LoadLists()
{
    // On a failed query the project controls are all disabled, so no class can be chosen; the
    // lists are left as they were.
    if (!OpenCardSelect(*m_query, QStringLiteral("SELECT *  FROM AAAAAIJ WHERE ParentID ='00000'  and deleted = 0 order by OrderNo,SelfID"))) {
        for (QWidget *w : std::initializer_list<QWidget *>{XiangMuBox, XiangMuIDBox, CheckXmBox})
            w->setEnabled(false);
    } else {
        XiangMuBox->clear();
        XiangMuIDBox->clear();
        // Names and ids are added in the same order, which keeps their indexes aligned for
        // SelectByName and ChosenId.
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            XiangMuBox->addItem(m_query->FieldByName(QStringLiteral("LongName")).AsString());
            XiangMuIDBox->addItem(m_query->FieldByName(QStringLiteral("SelfID")).AsString());
        }
    }
    if (!OpenCardSelect(*m_query, QStringLiteral("SELECT *  FROM AAAAAGV where deleted <> '1' order by ForeignId"))) {
        for (QWidget *w : std::initializer_list<QWidget *>{WaiBiBox, WaiBiIDBox, CheckWBBox})
            w->setEnabled(false);
    } else {
        WaiBiBox->clear();
        WaiBiIDBox->clear();
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            WaiBiBox->addItem(m_query->FieldByName(QStringLiteral("ShortName")).AsString());
            WaiBiIDBox->addItem(m_query->FieldByName(QStringLiteral("ForeignId")).AsString());
        }
    }
    // Both lists start with no choice; LoadRow selects the stored one when its check is on.
    XiangMuBox->setCurrentIndex(-1);
    WaiBiBox->setCurrentIndex(-1);
}

bool TInfoaForm::Prepare()
{
    // The lists are filled before PrepareRow so that LoadRow can find the stored names in them.
    LoadLists();
    m_modify = false;
    if (m_action == 'F')
        m_id = knownid::kTreeRoot;
    else if (QStringLiteral("AMRS").contains(m_action) && !PrepareRow())
        return false;
    if (!m_settings.ForeignCurrency) {
        WaiBiBox->hide();
        CheckWBBox->hide();
    }
    // Settlement modes belong to the bank deposits and the subjects under them: a new bank
    // subject uses them, added beside another or as the first under its parent.
    const bool bank = !m_settings.CashBankID.isEmpty() && m_id.left(10) == m_settings.CashBankID.left(10);
    if ((m_action == 'A' || m_action == 'S') && bank)
        CheckJtypeBox->setChecked(true);
    // For other subjects the check is hidden, yet whatever LoadRow set in it is still sent as
    // Settlement.
    CheckJtypeBox->setVisible(bank);
    cbxForRetail->hide();
    m_firstFocus = EditFull;
    return true;
}

bool TInfoaForm::PrepareRow()
{
    MoveToRow();
    if (m_action == 'S') {
        // A nonzero value in any of the four total columns refuses S with a message.
        for (const char *column : {"DEBITTTL00", "LENDTTL00", "DEBITTTL", "LENDTTL"})
            if (m_dataSet->FieldByName(QString::fromLatin1(column)).AsFloat() != 0) {
                ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("科目还有余额，不能分类！"), QStringLiteral("myok"), QString(),
                                QStringLiteral("info"));
                return false;
            }
    }
    // Only when adding directly under the income or outlay root, a five-character id equal to
    // either, is the class choice offered, preset to that root; SaveCard then takes the parent
    // from it.
    if (m_action == 'A' && m_id.size() == 5 && (m_id == m_settings.IncomeRootID || m_id == m_settings.OutlayRootID)) {
        Class_ComboBox->show();
        Class_Label->show();
        Class_ComboBox->setCurrentIndex(m_id == m_settings.IncomeRootID ? 0 : 1);
    }
    // A plain add keeps the card blank; an add with a copy flag falls through and starts from the
    // current row's values.
    if (m_action == 'A' && m_copyFlag == 0)
        return true;
    LoadRow(*m_dataSet);
    if (m_action == 'R')
        LockCard();
    if (m_action == 'M')
        m_modify = true;
    if (m_action == 'S') {
        XiangMuBox->setEnabled(false);
        WaiBiBox->setEnabled(false);
    }
    return true;
}

void TInfoaForm::SelectByName(QComboBox *names, QComboBox *ids, const QString &name)
{
    // A name not in the list gives -1 on both boxes, so nothing shows chosen and ChosenId falls
    // back to the stored id.
    const int index = names->findText(name);
    names->setCurrentIndex(index);
    ids->setCurrentIndex(index);
}

QString TInfoaForm::ChosenId(const QComboBox *names, const QComboBox *ids, const QString &stored)
{
    const int index = names->currentIndex();
    if (index >= 0 && index < ids->count())
        return ids->itemText(index);
    return stored;
}

void TInfoaForm::LoadRow(TClientDataSet &ds)
{
    auto text = [&ds](const char *column) { return ds.FieldByName(QString::fromLatin1(column)).AsString(); };
    auto flag = [&ds](const char *column) { return ds.FieldByName(QString::fromLatin1(column)).AsBoolean(); };
    EditFull->setText(text("LongName"));
    EditCode->setText(text("CodeName"));
    EditName->setText(text("ShortName"));
    EditMemo->setText(text("Memo"));
    EditPiyi->setText(text("Bopomofo"));
    cbxForRetail->setChecked(flag("ForRetail"));
    // Only "d" gives 借 at index 0; any other stored value shows 贷.
    DriectionBox->setCurrentIndex(text("DIRECTION") == QLatin1String("d") ? 0 : 1);
    // The direction can be changed only for rows whose SYSROW is 0.
    DriectionBox->setEnabled(ds.FieldByName(QStringLiteral("SYSROW")).AsInteger() == 0);
    CheckCashBox->setChecked(ds.FieldByName(QStringLiteral("CheckMoneySpare")).AsInteger() == 1);
    CheckDepBox->setChecked(flag("CHECKDEP"));
    CheckEtypeBox->setChecked(flag("CHECKETYPE"));
    CheckClientBox->setChecked(flag("CHECKCLIENT"));
    CheckBtypeBox->setChecked(flag("CHECKBTYPE"));
    CheckJtypeBox->setChecked(flag("CheckJtype"));

    CheckQtyBox->setChecked(flag("CHECKQTY"));
    // Enable before writing the text: disabling clears the box, so the unit is set only once the
    // box is known to be usable.
    SetBoxUsable(EditDanwei, CheckQtyBox->isChecked());
    if (CheckQtyBox->isChecked())
        EditDanwei->setText(text("QTYUNIT"));

    // A stored class or currency missing from the list shows none chosen and is kept.
    CheckXmBox->setChecked(flag("CheckMtype"));
    // Likewise the combo is enabled before SelectByName, since disabling would reset it to no
    // choice.
    SetBoxUsable(XiangMuBox, CheckXmBox->isChecked());
    m_storedProjectClass = CheckXmBox->isChecked() ? text("CheckMtypeID") : QString();
    if (CheckXmBox->isChecked())
        SelectByName(XiangMuBox, XiangMuIDBox, text("MtypeName"));
    CheckWBBox->setChecked(flag("CheckWaiBi"));
    SetBoxUsable(WaiBiBox, CheckWBBox->isChecked());
    m_storedCurrency = CheckWBBox->isChecked() ? text("CheckWaiBiID") : QString();
    if (CheckWBBox->isChecked())
        SelectByName(WaiBiBox, WaiBiIDBox, text("WaibiName"));

    // A subject in use keeps its auxiliary accounting once the books are open.
    if (m_action == 'M' && SetState::BooksOpened()) {
        // ReadSubjectInUse answers through the output parameter @Prm_Used; 1 locks the auxiliary
        // checks and both lists, while cash flow and settlement stay editable.
        ReadSubjectInUse(*m_query, text("SelfID"));
        if (m_query->Params.ParamByName(QStringLiteral("@Prm_Used")).AsInteger() == 1)
            for (QWidget *w : std::initializer_list<QWidget *>{CheckDepBox, CheckEtypeBox, CheckClientBox, CheckBtypeBox, CheckQtyBox,
                                                               CheckXmBox, CheckWBBox, XiangMuBox, WaiBiBox})
                w->setEnabled(false);
    }
}

void TInfoaForm::LockCard()
{
    // The text boxes become read-only and the lists, the retail check and the OK button are
    // disabled, so the card can be viewed but not saved.
    for (QLineEdit *e : {EditFull, EditCode, EditName, EditMemo, EditPiyi, EditDanwei})
        e->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{DriectionBox, XiangMuBox, WaiBiBox, cbxForRetail, Ok_Button})
        w->setEnabled(false);
}

QList<QWidget *> TInfoaForm::EscBoxes() const
{
    return {EditFull, EditCode, EditName};
}

bool TInfoaForm::Refuse(const QString &title, const QString &text, QWidget *focus)
{
    ShowMessageForm(title, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    if (focus)
        focus->setFocus();
    // Always false, so callers can write return Refuse(...) to stop SaveCard.
    return false;
}

bool TInfoaForm::SaveCard()
{
    const QString warning = QStringLiteral("警告！");
    const QString hint = QStringLiteral("提示");
    // Checks run in order and the first failure stops saving, with focus, where given, on the
    // offending box.
    if (IsBlankStr(EditFull->text()))
        return Refuse(warning, QStringLiteral("科目全名不能全为空!"), EditFull);
    if (IsBlankStr(EditCode->text()))
        return Refuse(warning, QStringLiteral("科目编号不能全为空!"), nullptr);
    // Only ASCII digits pass: "1001" is accepted, while "10a1" or "1001 " with a trailing space is
    // refused.
    for (const QChar c : EditCode->text())
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Refuse(warning, QStringLiteral("科目编号里面不能有非0~9的字母出现！"), EditCode);
    if (IsBlankStr(EditName->text()))
        EditName->setText(GbkLeft(EditFull->text(), 4));
    const QString pinyin = IsBlankStr(EditPiyi->text()) ? MakePinYinCode(EditFull->text()) : EditPiyi->text();
    const QString direction = DriectionBox->currentIndex() == 0 ? QStringLiteral("d") : QStringLiteral("l");
    const QString memo = IsBlankStr(EditMemo->text()) ? QStringLiteral(" ") : EditMemo->text();
    // A new subject under the income or outlay root goes under the root picked in the class combo,
    // so its parent can switch from one root to the other.
    if (m_action == 'A' && m_id.size() == 5 && (m_id == m_settings.IncomeRootID || m_id == m_settings.OutlayRootID))
        m_id = Class_ComboBox->currentIndex() == 0 ? m_settings.IncomeRootID : m_settings.OutlayRootID;
    int kinds = 0;
    // Counts the auxiliary kinds; cash flow, currency and settlement are left out. Department,
    // employee, customer and quantity make 4 and are refused, but only after the unit, class and
    // currency checks pass.
    for (const QCheckBox *b : {CheckDepBox, CheckEtypeBox, CheckClientBox, CheckBtypeBox, CheckQtyBox, CheckXmBox})
        kinds += b->isChecked() ? 1 : 0;
    if (CheckQtyBox->isChecked() && IsBlankStr(EditDanwei->text()))
        return Refuse(hint, QStringLiteral("如果您选择了核算数量，就必须录入单位信息！"), EditDanwei);
    const QString projectClass = CheckXmBox->isChecked() ? ChosenId(XiangMuBox, XiangMuIDBox, m_storedProjectClass) : QString();
    // With the class check on, an empty id, meaning no choice in the list and no stored class,
    // refuses the save.
    if (CheckXmBox->isChecked() && projectClass.isEmpty())
        return Refuse(hint, QStringLiteral("如果您选择了核算项目，就必须选择项目大类信息！"), XiangMuBox);
    const QString currency = CheckWBBox->isChecked() ? ChosenId(WaiBiBox, WaiBiIDBox, m_storedCurrency) : QString();
    if (CheckWBBox->isChecked() && currency.isEmpty())
        return Refuse(hint, QStringLiteral("如果您选择了核算外币，就必须选择外币币种信息！"), WaiBiBox);
    // A blank unit, like a blank memo above, is sent as one space rather than as an empty string.
    const QString unit = IsBlankStr(EditDanwei->text()) ? QStringLiteral(" ") : EditDanwei->text();
    if (kinds > 3)
        return Refuse(hint, QStringLiteral("辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，请您重新选择！"), nullptr);

    // Text fields other than the code and pinyin go through PadByBytes; an empty currency id
    // becomes CurrencyID 0 through toInt.
    const SubjectCardValues card{.FullName = PadByBytes(EditFull->text()),
                                 .Name = PadByBytes(EditName->text()),
                                 .UserCode = EditCode->text(),
                                 .Memo = PadByBytes(memo),
                                 .PinYin = pinyin,
                                 .Direction = direction,
                                 .QtyUnit = PadByBytes(unit),
                                 .ProjectClass = projectClass,
                                 .Cash = CheckCashBox->isChecked(),
                                 .Dept = CheckDepBox->isChecked(),
                                 .Emp = CheckEtypeBox->isChecked(),
                                 .Client = CheckClientBox->isChecked(),
                                 .Supplier = CheckBtypeBox->isChecked(),
                                 .Qty = CheckQtyBox->isChecked(),
                                 .Project = CheckXmBox->isChecked(),
                                 .Currency = CheckWBBox->isChecked(),
                                 .Settlement = CheckJtypeBox->isChecked(),
                                 .Retail = cbxForRetail->isChecked(),
                                 .CurrencyID = currency.toInt()};
    // m_modify is set only for M, so every other action, copies included, adds a new subject under
    // m_id.
    if (m_modify)
        ChangeSubject(*m_query, m_id, card);
    else
        AddSubject(*m_query, m_id, card);
    // A negative @prm_AppCode from the call is a refusal: its text comes from ServerMessageText
    // and SaveCard returns false.
    if (m_query->Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        ShowMessageForm(hint, ServerMessageText(m_query->Params),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return false;
    }
    return true;
}

bool EditSubjectCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet)
{
    // Settings are read anew for each card, which means three default-subject reads per call.
    TInfoaForm card(RowNo, CopyFlag, Action, DataSet, LoadSubjectCardSettings());
    return card.Execute();
}
