/*
 * Builds and runs the system parameters dialog. Its three tab pages hold the company fields with
 * the backup schedule, five decimal-place settings with three zero-padding switches, and a
 * read-only grid of numbered yes/no options. FormCreate must run after construction: it fails
 * unless the parameters table can be read, then loads each box from SetState and fills the grid
 * through ReadOptions. User edits set m_companyChanged, and grid toggles set m_optionsChanged and
 * m_states. Save writes the company page first, then options 1..100, and rereads both before
 * accepting. Close asks to save when either flag is set.
 */
#include "uConfigForm.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// FormCreate hides this column. ReadOptions writes each listed row's ConID into it with SetCells,
// and ToggleOption reads it back with Cells to find the m_states slot to flip.
constexpr int kOptionColumn = 3;   // hidden linked column: the option number
// Posting this event delays the rewrite of the backup box's edit text until the combo box's own
// activation handling has returned, instead of changing the text inside the activated signal.
const QEvent::Type kBackupChosen = QEvent::Type(QEvent::User + 100);

// The parameter name is used twice: as the edit's object name and as the SetState key that
// FormCreate reads.
struct TCompanyField
{
    const char *caption;
    const char *parameter;
    int maxLength;
};

// The order is binding. Entry i pairs with the i-th pointer in the boxes arrays of the constructor
// and FormCreate. It also sits at grid row i/2 and column (i%2)*2. For example, entry 3 (address)
// lands in row 1, with its caption in column 2 and its box in column 3.
const TCompanyField kCompany[] = {
    {"单位简名", "CO_ShortName", 60}, {"电话号码", "CO_Telephone", 18}, {"单位全名", "CO_LongName", 100},
    {"单位地址", "CO_Address", 40},   {"税务登记号", "CO_TaxNumber", 20}, {"银行及账号", "CO_OpenBank", 100},
    {"法人代表", "CO_LegalMan", 100}, {"传真号码", "CO_Faxes", 30},
};

// Both arrays run parallel to edtDecimal and udDecimal: index 0 is quantity and index 4 is tax
// rate.
const char *const kDecimalNames[5] = {"数量", "单价", "金额", "折扣", "税率"};
const char *const kDecimalParams[5] = {"Qty_CustomDecimal", "Pri_CustomDecimal", "Sum_CustomDecimal",
                                       "Dis_CustomDecimal", "Tax_CustomDecimal"};

// ReadSetTable on the parameters table: the gate of the window.
bool ReadParameterTable()
{
    // The dataset is local and dropped. Only whether the read succeeded is passed on, to
    // FormCreate and Save_ButtonClick.
    TQueryDataSet ds;
    return CheckResultCode(ReadSetTable(ds, QStringLiteral("AAAAAHJ")));
}

} // namespace

// Only builds widgets. No stored value is read here, so the boxes hold design defaults until
// FormCreate runs.
TConfigForm::TConfigForm(QChar mode, QWidget *parent) : TfrmBaseEditForm(parent), m_mode(mode)
{
    setWindowTitle(QStringLiteral("系统参数设置"));
    resize(560, 430);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    auto *system = new QWidget;
    auto *systemLayout = new QVBoxLayout(system);
    auto *company = new QGroupBox(QStringLiteral("本公司信息"), system);
    auto *grid = new QGridLayout(company);
    // Pointers to the member fields, so the loop can store each new edit in its named member in
    // kCompany order.
    QLineEdit **boxes[] = {&edtShortName, &edtTelephone, &edtLongName, &edtAddress,
                           &edtTaxNumber, &edtOpenBank,  &edtLegalMan, &edtFaxes};
    for (int i = 0; i < 8; ++i) {
        auto *edit = new QLineEdit(company);
        edit->setObjectName(QLatin1String(kCompany[i].parameter));
        edit->setMaxLength(kCompany[i].maxLength);
        *boxes[i] = edit;
        // Each caption stands directly left of its box.
        grid->addWidget(new QLabel(QString::fromUtf8(kCompany[i].caption) + u'：', company), i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        // textEdited fires only for typing, not for setText. Loading the boxes in FormCreate
        // therefore never marks the page as changed.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_companyChanged = true; });
    }
    systemLayout->addWidget(company);
    auto *config = new QGroupBox(QStringLiteral("系统配置"), system);
    auto *configRow = new QHBoxLayout(config);
    configRow->addWidget(new QLabel(QStringLiteral("是否使用系统自动备份"), config));
    cbxAutoBackup = new QComboBox(config);
    cbxAutoBackup->setObjectName(QStringLiteral("cbxAutoBackup"));
    // The box is editable so a day count other than the four listed entries can be typed.
    // cbxAutoBackupChange turns either kind of input into a number.
    cbxAutoBackup->setEditable(true);
    cbxAutoBackup->addItems({QStringLiteral("不使用系统自动备份"), QStringLiteral("每天自动备份一次"),
                             QStringLiteral("一周自动备份一次"), QStringLiteral("一月自动备份一次")});
    configRow->addWidget(cbxAutoBackup, 1);
    // activated fires only on a user choice, so the setEditText in FormCreate does not trigger the
    // flag or the rewrite.
    connect(cbxAutoBackup, &QComboBox::activated, this, [this] {
        m_companyChanged = true;
        QApplication::postEvent(this, new QEvent(kBackupChosen));
    });
    systemLayout->addWidget(config);
    systemLayout->addStretch(1);
    PageControl->addTab(system, QStringLiteral("系统设置"));

    auto *decimals = new QWidget;
    auto *decimalLayout = new QFormLayout(decimals);
    // Shown until FormCreate overwrites them with the stored places.
    const int designed[5] = {4, 4, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        auto *row = new QHBoxLayout;
        edtDecimal[i] = new QLineEdit(QString::number(designed[i]), decimals);
        edtDecimal[i]->setObjectName(QLatin1String(kDecimalParams[i]));
        // One character allows a single digit. The 1..8 range is enforced only in SaveCompany.
        edtDecimal[i]->setMaxLength(1);
        edtDecimal[i]->setFixedWidth(30);
        udDecimal[i] = new QSpinBox(decimals);
        udDecimal[i]->setRange(1, 8);
        udDecimal[i]->setValue(designed[i]);
        udDecimal[i]->setFixedWidth(18);
        row->addWidget(edtDecimal[i]);
        row->addWidget(udDecimal[i]);
        row->addStretch(1);
        decimalLayout->addRow(QString::fromUtf8(kDecimalNames[i]) + QStringLiteral("小数位数(1…8)"), row);
        // The line edit is what SaveCompany reads, so a spin box step copies its value there.
        // Because setText does not emit textEdited, this copy cannot feed back into the edit's own
        // handler.
        connect(udDecimal[i], &QSpinBox::valueChanged, this, [this, i](int v) {
            edtDecimal[i]->setText(QString::number(v));
            m_companyChanged = true;
        });
        connect(edtDecimal[i], &QLineEdit::textEdited, this, [this] { m_companyChanged = true; });
    }
    cbxFixQty = new QCheckBox(QStringLiteral("数量小数位数不足用零补齐"), decimals);
    cbxFixPri = new QCheckBox(QStringLiteral("单价小数位数不足用零补齐"), decimals);
    cbxFixSum = new QCheckBox(QStringLiteral("金额小数位数不足用零补齐"), decimals);
    // clicked fires only for a user click, so setChecked during loading leaves the flag alone.
    for (QCheckBox *box : {cbxFixQty, cbxFixPri, cbxFixSum}) {
        decimalLayout->addRow(box);
        connect(box, &QCheckBox::clicked, this, [this] { m_companyChanged = true; });
    }
    PageControl->addTab(decimals, QStringLiteral("小数配置"));

    auto *options = new QWidget;
    auto *optionLayout = new QVBoxLayout(options);
    SG_Config = new TStringExGrid(options);
    SG_Config->setObjectName(QStringLiteral("SG_Config"));
    SG_Config->SetReadOnly(true);
    SG_Config->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing);
    // The four columns are row number, option name, the "√" mark and the hidden ConID.
    SG_Config->SetColCount(4);
    optionLayout->addWidget(SG_Config);
    PageControl->addTab(options, QStringLiteral("配置管理"));
    // A double-click acts on the current row, the same as Enter in keyPressEvent.
    connect(SG_Config, &TStringExGrid::OnDblClick, this, [this] { ToggleOption(SG_Config->Row()); });
    SG_Config->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Modify_Button = new QPushButton(QStringLiteral("修改(&M)"), this);
    Modify_Button->hide();
    Save_Button = new QPushButton(QStringLiteral("保存(&S)"), this);
    Close_Button = new QPushButton(QStringLiteral("退出(&X)"), this);
    buttons->addWidget(Save_Button);
    buttons->addWidget(Close_Button);
    layout->addLayout(buttons);
    connect(Save_Button, &QPushButton::clicked, this, &TConfigForm::Save_ButtonClick);
    connect(Close_Button, &QPushButton::clicked, this, &TConfigForm::Close_ButtonClick);
}

// Row 0 of the grid takes the headings before any read, so they appear even when the reads fail.
bool TConfigForm::FormCreate()
{
    TfrmBaseEditForm::FormCreate();
    const QStringList heads{QStringLiteral("行号"), QStringLiteral("配置类名称"), QStringLiteral("允许"),
                            QStringLiteral("对应ORDER号")};
    for (int i = 0; i < 4; ++i)
        SG_Config->SetCellAt(i, 0, heads[i]);
    SG_Config->SetColWidths(0, 40);
    SG_Config->SetColWidths(1, 360);
    SG_Config->SetColWidths(2, 50);
    SG_Config->HideCol(kOptionColumn);
    // When the parameters can't be read, the caller gets false and every box keeps its design
    // default.
    if (!ReadParameterTable())
        return false;
    QLineEdit *const boxes[] = {edtShortName, edtTelephone, edtLongName, edtAddress,
                                edtTaxNumber, edtOpenBank,  edtLegalMan, edtFaxes};
    for (int i = 0; i < 8; ++i)
        boxes[i]->setText(SetState::Text(QLatin1String(kCompany[i].parameter)));
    cbxAutoBackup->setEditText(SetState::Text(QStringLiteral("AutoBackupDay")));
    for (int i = 0; i < 5; ++i) {
        const int places = SetState::Number(QLatin1String(kDecimalParams[i]));
        // The blocker stops valueChanged. Otherwise the handler would copy the value again and set
        // m_companyChanged during loading.
        const QSignalBlocker block(udDecimal[i]);
        edtDecimal[i]->setText(QString::number(places));
        udDecimal[i]->setValue(places);
    }
    cbxFixQty->setChecked(TextIsTrue(SetState::Text(QStringLiteral("Fix_Qty_Decimal"))));
    cbxFixPri->setChecked(TextIsTrue(SetState::Text(QStringLiteral("Fix_Pri_Decimal"))));
    cbxFixSum->setChecked(TextIsTrue(SetState::Text(QStringLiteral("Fix_Sum_Decimal"))));
    FillDefaultSubjectGroups();
    if (!ReadOptions())
        return false;
    // Clears both flags so that only changes made after loading count.
    m_companyChanged = m_optionsChanged = false;
    PageControl->setCurrentIndex(0);
    edtLongName->setFocus();
    return true;
}

// Rebuilds the grid from the system options. The STATS of every row is stored in m_states by
// ConID, but only rows matching the mode are listed.
bool TConfigForm::ReadOptions()
{
    TQueryDataSet ds;
    if (!OpenSystemOptions(ds))
        return false;
    // Zeroed first, so an id missing from the dataset is saved as off by SaveOptions.
    std::fill(std::begin(m_states), std::end(m_states), 0);
    // When nothing is listed, one empty data row remains. ToggleOption ignores it because its
    // column 0 is empty.
    SG_Config->SetRowCount(2);
    SG_Config->ClearRow(1);
    int row = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int id = ds.FieldByName(QStringLiteral("ConID")).AsInteger();
        const int stats = ds.FieldByName(QStringLiteral("STATS")).AsInteger();
        const bool inventory = ds.FieldByName(QStringLiteral("ISJINXIAOCUN")).AsInteger() == 1;
        // Ids outside 1..100 can still be listed, but they get no m_states slot, and ToggleOption
        // ignores them.
        if (id >= 1 && id <= 100)
            m_states[id] = stats;
        // Mode 'C' skips rows with ISJINXIAOCUN equal to 1, and 'J' skips all other rows. Any
        // other mode lists everything.
        if ((m_mode == u'C' && inventory) || (m_mode == u'J' && !inventory))
            continue;
        // The row number counts listed rows only. For example, ConIDs 4, 9 and 12 show as rows 1,
        // 2 and 3.
        ++row;
        SG_Config->SetRowCount(row + 1);
        SG_Config->SetCellAt(0, row, QString::number(row));
        SG_Config->SetCellAt(1, row, ds.FieldByName(QStringLiteral("ShortName")).AsString());
        SG_Config->SetCellAt(2, row, stats == 1 ? QStringLiteral("√") : QString());
        SG_Config->SetCells(kOptionColumn, row, QString::number(id));
    }
    return true;
}

void TConfigForm::ToggleOption(int row)
{
    // Rejects the heading row, a row past the end, and the empty placeholder row left by
    // ReadOptions.
    if (row < 1 || row >= SG_Config->RowCount() || SG_Config->GetCellAt(0, row).isEmpty())
        return;
    const int id = SG_Config->Cells(kOptionColumn, row).toInt();
    if (id < 1 || id > 100)
        return;
    // The flip follows the displayed mark, not m_states. A row showing "√" becomes blank, and
    // m_states[id] becomes 0.
    const bool on = SG_Config->GetCellAt(2, row) != QStringLiteral("√");
    SG_Config->SetCellAt(2, row, on ? QStringLiteral("√") : QString());
    m_states[id] = on ? 1 : 0;
    m_optionsChanged = true;
}

void TConfigForm::cbxAutoBackupChange()
{
    // Entry i of the box maps to days[i]. For example, choosing "一周自动备份一次" (index 2) leaves "7" in
    // the edit. Text outside the list is replaced by ReadLeadingNumber's result for it, cast to
    // int.
    static const QStringList days{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("30")};
    const int entry = int(cbxAutoBackup->findText(cbxAutoBackup->currentText()));
    cbxAutoBackup->setEditText(entry >= 0 && entry < 4 ? days[entry]
                                                       : QString::number(int(ReadLeadingNumber(cbxAutoBackup->currentText()))));
}

bool TConfigForm::event(QEvent *event)
{
    // This is the deferred rewrite posted from the activated handler in the constructor.
    if (event->type() == kBackupChosen) {
        cbxAutoBackupChange();
        return true;
    }
    return TfrmBaseEditForm::event(event);
}

void TConfigForm::keyPressEvent(QKeyEvent *event)
{
    // The order matters. Enter on the grid toggles the option first. Escape goes through
    // Close_ButtonClick, so unsaved changes still prompt. Enter anywhere else moves focus instead
    // of pressing a button.
    if (SG_Config->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ToggleOption(SG_Config->Row());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Close_ButtonClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool TConfigForm::SaveCompany()
{
    // All five boxes are checked before any write, so a failing value stores nothing. For example,
    // "9" gives 9, fails the 1..8 test and switches to the decimals tab with that box focused.
    for (int i = 0; i < 5; ++i) {
        const int places = StrToIntLead(edtDecimal[i]->text());
        if (places < 1 || places > 8) {
            ShowMessageForm(QStringLiteral("警告"), QString::fromUtf8(kDecimalNames[i]) + QStringLiteral("自定义小数位数1-8之间"),
                            QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            PageControl->setCurrentIndex(1);
            edtDecimal[i]->setFocus();
            return false;
        }
    }
    const QList<std::pair<QString, QString>> company{
        {QStringLiteral("CO_ShortName"), edtShortName->text()}, {QStringLiteral("CO_LongName"), edtLongName->text()},
        {QStringLiteral("CO_Telephone"), edtTelephone->text()}, {QStringLiteral("CO_OpenBank"), edtOpenBank->text()},
        {QStringLiteral("CO_Address"), edtAddress->text()},     {QStringLiteral("CO_TaxNumber"), edtTaxNumber->text()},
        {QStringLiteral("CO_Faxes"), edtFaxes->text()},         {QStringLiteral("CO_LegalMan"), edtLegalMan->text()},
    };
    struct TWrite
    {
        QString name, value, description;
    };
    QList<TWrite> writes;
    for (const auto &[name, value] : company)
        writes.append({name, value, QString()});
    const auto flag = [](const QCheckBox *box) { return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
    writes.append({QStringLiteral("AutoBackupDay"), cbxAutoBackup->currentText(), QStringLiteral("自动备份")});
    writes.append({QStringLiteral("Qty_CustomDecimal"), edtDecimal[0]->text(), QStringLiteral("数量自定义小数位数")});
    writes.append({QStringLiteral("Fix_Qty_Decimal"), flag(cbxFixQty), QStringLiteral("数量小数位数不足用零补足")});
    writes.append({QStringLiteral("Pri_CustomDecimal"), edtDecimal[1]->text(), QStringLiteral("单价自定义小数位数")});
    writes.append({QStringLiteral("Fix_Pri_Decimal"), flag(cbxFixPri), QStringLiteral("单价小数位数不足用零补足")});
    writes.append({QStringLiteral("Sum_CustomDecimal"), edtDecimal[2]->text(), QStringLiteral("金额自定义小数位数")});
    writes.append({QStringLiteral("Fix_Sum_Decimal"), flag(cbxFixSum), QStringLiteral("金额小数位数不足用零补足")});
    writes.append({QStringLiteral("Dis_CustomDecimal"), edtDecimal[3]->text(), QStringLiteral("折扣自定义小数位数")});
    writes.append({QStringLiteral("Tax_CustomDecimal"), edtDecimal[4]->text(), QStringLiteral("税率自定义小数位数")});
    QStringList refused;
    // Every write is tried even after a refusal, and an exception counts as a refusal. The message
    // then names every refused parameter.
    for (const TWrite &w : writes) {
        bool stored = false;
        try {
            stored = SetState::Write(w.name, w.value, w.description);
        } catch (const std::exception &) {
            stored = false;
        }
        if (!stored)
            refused << w.name;
    }
    if (!refused.isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("以下参数未能保存：") + refused.join(QStringLiteral("、")),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    // Cleared only when all parameters were stored. After a partial failure, Close still prompts.
    m_companyChanged = false;
    return true;
}

bool TConfigForm::SaveOptions()
{
    QStringList refused;
    QString firstError;
    // Writes all 100 ids, including those the current mode hides from the grid, using the states
    // ReadOptions loaded.
    for (int id = 1; id <= 100; ++id) {
        try {
            TQueryDataSet ds;
            const int code = WriteSystemOption(ds, 0, id, m_states[id]);
            if (!resultcode::procedureSucceeded(code))
                refused << QString::number(id);
        } catch (const std::exception &e) {
            refused << QString::number(id);
            // Only the first exception text is kept. It is shown after a line break below the list
            // of refused ids.
            if (firstError.isEmpty())
                firstError = QString::fromUtf8(e.what());
        }
    }
    if (!refused.isEmpty()) {
        QString text = QStringLiteral("以下配置未能保存：") + refused.join(u',');
        if (!firstError.isEmpty())
            text += u'\r' + firstError;
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    m_optionsChanged = false;
    return true;
}

void TConfigForm::Save_ButtonClick()
{
    // The company page goes first. If it is refused, no option is written.
    if (!SaveCompany())
        return;
    if (!SaveOptions())
        return;
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您的数据已经成功保存！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
    // Rereads both parts so SetState and the grid show what was stored. The dialog is accepted
    // only when both rereads succeed; otherwise it stays open after the success message.
    if (ReadParameterTable() && ReadOptions())
        accept();
}

void TConfigForm::Close_ButtonClick()
{
    // Any answer other than "myok" closes without saving. Only the parts whose flag is set are
    // written.
    if (m_companyChanged || m_optionsChanged) {
        const QString answer = ShowMessageForm(
            QStringLiteral("提示"),
            QStringLiteral("    数据已经被修改，请按[确定]按钮保存数\r据，或者按[取消]按钮直接退出本模块！"),
            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"));
        if (answer == QLatin1String("myok")) {
            // A company page that fails its check keeps the window open, so no edit is lost.
            if (m_companyChanged && !SaveCompany())
                return;
            // A failed option save also keeps the window open.
            if (m_optionsChanged && !SaveOptions())
                return;
        }
    }
    reject();
}
