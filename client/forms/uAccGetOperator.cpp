/*
 * Shows a modal list of operator full names fetched from the application server and hands back the
 * id and name of the one picked. SelectOperator clears its outputs, builds the form and calls
 * LoadOperators, which asks the server to prepare the login users, then opens the query rows and
 * adds one list item per person. The system administrator is always skipped, and the current
 * operator is skipped unless allowSelf. Each item shows the long name and keeps the PersonID in
 * its Qt::UserRole data, which ChosenID and ChosenName read back from the current item. When the
 * list stays empty, a message is shown and the dialog never opens. Otherwise the static ExecHook,
 * if set, runs in place of exec().
 */
#include "uAccGetOperator.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using knownid::kAdministrator;

} // namespace

Tzz_frmAccGetOperator::Tzz_frmAccGetOperator(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择操作员"));
    lbOperator = new QListWidget(this);
    lbOperator->setObjectName(QStringLiteral("lbOperator"));
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbOperator, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbOperator, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(260, 320);
    // FormCreate runs last so the inherited look and placement reach widgets that already exist.
    FormCreate();
}

std::function<int(Tzz_frmAccGetOperator &)> &Tzz_frmAccGetOperator::ExecHook()
{
    // A function-local static, so every instance and SelectOperator share one hook; it stays
    // empty, and exec() is used, until something assigns it.
    static std::function<int(Tzz_frmAccGetOperator &)> hook;
    return hook;
}

bool Tzz_frmAccGetOperator::LoadOperators(bool allowSelf)
{
    lbOperator->clear();
    int result = -1;
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    // A negative result means the server could not prepare the list; the dataset is then never
    // opened.
    DataModule1->GetAppServer().PrepareLoginUsers(result);
    if (result < 0)
        return false;
    rows.Open();
    const QString self = DataModule1->GetOperatorID();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString id = rows.FieldByName(QStringLiteral("PersonID")).AsString().trimmed();
        // The id is trimmed before comparing, so a space-padded PersonID still matches the
        // administrator or self id and is skipped.
        if (id == kAdministrator || (!allowSelf && id == self))
            continue;
        auto *item = new QListWidgetItem(rows.FieldByName(QStringLiteral("eLongName")).AsString(), lbOperator);
        item->setData(Qt::UserRole, id);
    }
    if (lbOperator->count() == 0)
        return false;
    // Preselects the first row so OK or Enter without a click still yields a current item.
    lbOperator->setCurrentRow(0);
    return true;
}

QString Tzz_frmAccGetOperator::ChosenID() const
{
    const QListWidgetItem *item = lbOperator->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString Tzz_frmAccGetOperator::ChosenName() const
{
    const QListWidgetItem *item = lbOperator->currentItem();
    return item ? item->text() : QString();
}

bool SelectOperator(QString &operatorID, QString &operatorName, bool allowSelf)
{
    operatorID.clear();
    operatorName.clear();
    Tzz_frmAccGetOperator form;
    if (!form.LoadOperators(allowSelf)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有找到其他操作员！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("question"));
        return false;
    }
    const int answer = Tzz_frmAccGetOperator::ExecHook() ? Tzz_frmAccGetOperator::ExecHook()(form) : form.exec();
    // Both a cancel and an accept with no current item count as no choice; the outputs stay
    // cleared.
    if (answer != QDialog::Accepted || !form.lbOperator->currentItem())
        return false;
    operatorID = form.ChosenID();
    operatorName = form.ChosenName();
    return true;
}
