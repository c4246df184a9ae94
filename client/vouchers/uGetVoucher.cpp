/*
 * Asks for a voucher type and number. LoadVoucherTypes fills the combo from the type group given
 * by SetState, and each item carries its vtid as data. ShowVoucherLocator returns the chosen type
 * id and, only when Find was pressed, the number as text.
 */
#include "uGetVoucher.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "uDataModule1.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

TfrmGetVoucher::TfrmGetVoucher(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("凭证定位"));
    cbVoucherType = new QComboBox(this);
    seNumber = new QSpinBox(this);
    // Numbers start at 1, so an accepted dialog never yields "0" or empty text.
    seNumber->setRange(1, 99999999);
    btnFind = new QPushButton(QStringLiteral("查 找"), this);
    btnCancel = new QPushButton(QStringLiteral("放 弃"), this);
    btnFind->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("选择凭证类型："), cbVoucherType);
    form->addRow(QStringLiteral("录入凭证编号："), seNumber);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(300, 130);
    connect(btnFind, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmGetVoucher::LoadVoucherTypes()
{
    const int group = SetState::VoucherTypeGroup();
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (OpenSqlIntoDataSet(QStringLiteral("select * from AAAAAHS where GroupNo = %1").arg(group), ds)) {
        for (ds->First(); !ds->Eof(); ds->Next())
            cbVoucherType->addItem(ds->FieldByName(QStringLiteral("vtName")).AsString(),
                                   ds->FieldByName(QStringLiteral("vtid")).AsInteger());
        ds->Close();
    }
    // With no types loaded the combo has no current item. SelectedTypeID then reads an empty
    // QVariant, which toInt turns into 0.
    cbVoucherType->setCurrentIndex(cbVoucherType->count() > 0 ? 0 : -1);
}

int TfrmGetVoucher::SelectedTypeID() const
{
    return cbVoucherType->currentData().toInt();
}

void ShowVoucherLocator(int &VoucherTypeID, QString &NumberText, QWidget *parent)
{
    TfrmGetVoucher form(parent);
    form.LoadVoucherTypes();
    const bool found = form.exec() == QDialog::Accepted;
    // The type id is returned even on Cancel; only the empty number text tells the caller that
    // nothing was chosen.
    VoucherTypeID = form.SelectedTypeID();
    NumberText = found ? QString::number(form.seNumber->value()) : QString();
}
