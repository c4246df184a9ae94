/*
 * Edits the print style names for one section of the file WinPrintFileName names, plus three
 * switches in a section shared by every window. The constructor fills five default names, and
 * FormShow then replaces them from the file when it exists. The count box and the spin box mirror
 * each other, and each count change resizes the grid through Edit_CountChange. bbYesClick writes
 * the count, every listed name and the switches back, then accepts.
 */
#include "uPrintSetup.h"

#include "IniFile.h"
#include "PrintStyleFile.h"
#include "StringExGrid.h"
#include "uMessageForm.h"

#include <QFileInfo>
#include <QLabel>

namespace {

// Read and written regardless of m_section, so the three switches apply to every window.
const QString kCommonSection = QStringLiteral("打印公用设置");

std::function<void(TfrmPrintSetup &)> &Hook()
{
    static std::function<void(TfrmPrintSetup &)> hook;
    return hook;
}

// For example, n = 3 gives "打印样式（3）".
QString DefaultStyleName(int n)
{
    return QStringLiteral("打印样式（%1）").arg(n);
}

} // namespace

TfrmPrintSetup::TfrmPrintSetup(const QString &section, QWidget *parent) : TfrmBaseForm(parent), m_section(section)
{
    setWindowTitle(QStringLiteral("打印设置"));
    setFixedSize(289, 345);
    auto *label = new QLabel(QStringLiteral("样式数量："), this);
    label->setGeometry(16, 16, 70, 20);
    Edit_Count = new QLineEdit(this);
    Edit_Count->setObjectName(QStringLiteral("Edit_Count"));
    Edit_Count->setMaxLength(2);
    Edit_Count->setGeometry(88, 14, 30, 21);
    UpDown_Count = new QSpinBox(this);
    UpDown_Count->setObjectName(QStringLiteral("UpDown_Count"));
    UpDown_Count->setRange(1, 99);
    UpDown_Count->setValue(5);
    UpDown_Count->setGeometry(118, 14, 18, 21);
    UpDown_Count->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    CountGrid = new TStringExGrid(this);
    CountGrid->setObjectName(QStringLiteral("CountGrid"));
    CountGrid->setGeometry(16, 44, 257, 170);
    CountGrid->SetColCount(1);
    // Six rows: the heading plus five styles, matching the spin box default of 5.
    CountGrid->SetRowCount(6);
    CountGrid->SetColWidths(0, 156);
    auto check = [this](const char *name, const QString &caption, int y) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(16, y, 257, 20);
        return box;
    };
    cbxSelectAfterPrint = check("cbxSelectAfterPrint", QStringLiteral("选择打印样式时直接打印"), 222);
    cbxSelectAfterPrint->setChecked(true);
    cbxShowWareInfo = check("cbxShowWareInfo", QStringLiteral("单据打印时显示商品详情"), 244);
    cbxShowWarePhoto = check("cbxShowWarePhoto", QStringLiteral("单据打印时显示商品图片"), 266);
    bbYes = new QPushButton(QStringLiteral("确定"), this);
    bbYes->setGeometry(110, 300, 75, 25);
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setGeometry(196, 300, 75, 25);

    // FormCreate: the heading and the default names.
    CountGrid->SetCellAt(0, 0, QStringLiteral("　　　　样式名称"));
    for (int i = 1; i < CountGrid->RowCount(); ++i)
        CountGrid->SetCellAt(0, i, DefaultStyleName(i));
    // The handlers are connected below, so this setText runs no handler.
    Edit_Count->setText(QStringLiteral("5"));

    connect(UpDown_Count, &QSpinBox::valueChanged, this, [this](int v) {
        // The comparison skips setText when the text already means v, which keeps the user's
        // typing in place.
        if (Edit_Count->text().trimmed().toInt() != v)
            Edit_Count->setText(QString::number(v));
    });
    connect(Edit_Count, &QLineEdit::textChanged, this, [this] {
        bool ok = false;
        const int n = Edit_Count->text().trimmed().toInt(&ok);
        // Non-numeric or out-of-range text leaves the spin box unchanged. Edit_CountChange still
        // runs with the old value. The blocker keeps valueChanged from rewriting text the user is
        // typing.
        if (ok && n >= 1 && n <= 99 && n != UpDown_Count->value()) {
            const QSignalBlocker block(UpDown_Count);
            UpDown_Count->setValue(n);
        }
        Edit_CountChange();
    });
    connect(bbYes, &QPushButton::clicked, this, &TfrmPrintSetup::bbYesClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmPrintSetup::FormShow()
{
    const TIniFile ini(WinPrintFileName());
    // Without the file, the constructor defaults stay.
    if (!QFileInfo::exists(ini.FileName()))
        return;
    const int count = ini.ReadInteger(m_section, QStringLiteral("PrintMenuCount"), 5);
    // This setText runs the textChanged handler, which syncs the spin box and resizes the grid
    // before the next line sets the row count from the stored value.
    Edit_Count->setText(QString::number(count));
    CountGrid->SetRowCount(count + 1);
    for (int i = 1; i <= count; ++i)
        CountGrid->SetCellAt(0, i, ini.ReadString(m_section, QStringLiteral("MenuManner%1").arg(i), DefaultStyleName(i)));
    cbxSelectAfterPrint->setChecked(ini.ReadBool(kCommonSection, QStringLiteral("SelectAfterPrint"), true));
    cbxShowWareInfo->setChecked(ini.ReadBool(kCommonSection, QStringLiteral("BillShowWareInfo"), false));
    cbxShowWarePhoto->setChecked(ini.ReadBool(kCommonSection, QStringLiteral("BillShowWarePhoto"), false));
}

void TfrmPrintSetup::Edit_CountChange()
{
    // Only the new last row gets a default name, and only when that row is empty. With the spin
    // box stepping one at a time, each added row gets its name in turn.
    const int position = UpDown_Count->value();
    CountGrid->SetRowCount(position + 1);
    if (CountGrid->GetCellAt(0, position).isEmpty())
        CountGrid->SetCellAt(0, position, DefaultStyleName(position));
}

void TfrmPrintSetup::bbYesClick()
{
    bool ok = false;
    const int count = Edit_Count->text().trimmed().toInt(&ok);
    // Only non-integer text is refused. The names written are every grid row below the heading.
    if (!ok) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("'%1' 不是有效的整数。").arg(Edit_Count->text().trimmed()),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return;
    }
    TIniFile ini(WinPrintFileName());
    ini.WriteInteger(m_section, QStringLiteral("PrintMenuCount"), count);
    for (int i = 1; i < CountGrid->RowCount(); ++i)
        ini.WriteString(m_section, QStringLiteral("MenuManner%1").arg(i), CountGrid->GetCellAt(0, i));
    ini.WriteBool(kCommonSection, QStringLiteral("SelectAfterPrint"), cbxSelectAfterPrint->isChecked());
    ini.WriteBool(kCommonSection, QStringLiteral("BillShowWareInfo"), cbxShowWareInfo->isChecked());
    ini.WriteBool(kCommonSection, QStringLiteral("BillShowWarePhoto"), cbxShowWarePhoto->isChecked());
    accept();
}

void SetPrintSetupHook(std::function<void(TfrmPrintSetup &)> hook)
{
    Hook() = std::move(hook);
}

void ShowPrintSetup(const QString &Section)
{
    TfrmPrintSetup form(Section);
    // FormShow runs before the dialog is shown or handed to the hook, so both see the stored
    // values.
    form.FormShow();
    if (Hook())
        Hook()(form);
    else
        form.exec();
}
