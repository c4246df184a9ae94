/*
 * Binds each fixed-asset business item to a ledger subject, marks whether it is reconciled, and
 * shows asset balances against ledger balances. LoadPages fills both tabs and keeps each row's
 * key, item, subject and side in roles of its column-0 item. ChooseSubject changes a row's subject
 * in the grid only, from a double click, the cell button or Enter. BitBtn3Click writes the rows
 * back and rereads the default subjects. ShowFixSet loads the pages and then runs the dialog
 * modally.
 */
#include "uFixedAssetsOperationCheckSetup.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SharedLookups.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumRows = 14;
// These roles sit on each row's column-0 item: the business key that is saved back, the item id,
// the bound subject id, the leaf flag and, on the check tab, the ledger side.
constexpr int kKeyRole = Qt::UserRole, kProjectRole = Qt::UserRole + 1, kAccountRole = Qt::UserRole + 2,
              kLeafRole = Qt::UserRole + 3, kDirectionRole = Qt::UserRole + 4;
// The subject column holds the path and the picker button; the check column holds the reconcile
// checkbox.
constexpr int kSubjectColumn = 2, kCheckColumn = 3;

QString Ask(const QString &text, const QString &buttons)
{
    // The icon follows the buttons: a lone OK is info and anything else a question. The caller
    // compares the returned button name.
    return ShowMessageForm(QStringLiteral("提示信息"), text, buttons, QString(),
                           buttons == QLatin1String("myok") ? QStringLiteral("info") : QStringLiteral("question"));
}

QTableWidget *MakeGrid(const QStringList &headings, QWidget *parent)
{
    // Grids start at the minimum row count and are read-only, so changes go only through the
    // picker and the checkbox.
    auto *grid = new QTableWidget(kMinimumRows, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 40);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QString Money(const Decimal &value)
{
    // Two fixed decimals let the asset and ledger texts compare equal when the amounts match to
    // the cent.
    return value.rescaled(2).toString();
}

// The picker's record does not say whether a subject is a class: the chart does.
bool HasSubSubjects(const QString &subjectId)
{
    // Only live children count; a subject with any is a class.
    return FixQueryValue(QStringLiteral("SELECT COUNT(*) FROM AAAAAGE WHERE ParentID = %1 AND Deleted = 0").arg(SqlLiteral(subjectId))).toInt() > 0;
}

} // namespace

QString GetSubjectPath(const QString &SubjectID)
{
    // Ids are built of five-character groups, one per level. Example: a 20-character id has 4
    // groups and yields the names of its 10- and 15-character parents, leaving out the top group
    // and the subject itself. Fewer than three groups give an empty path.
    const int groups = int(SubjectID.size() / 5);
    if (groups < 3)
        return {};
    QStringList ids;
    for (int n = 2; n < groups; ++n)
        ids << SqlLiteral(SubjectID.left(n * 5));
    TClientDataSet names;
    names.ProviderName = QStringLiteral("QueryProvider2");
    names.RemoteServer = DataModule1->ComConnect;
    // SelfID order puts the shorter parent ids first, so the names come top-down.
    if (!OpenSqlIntoDataSet(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID IN (%1) ORDER BY SelfID").arg(ids.join(u',')), &names))
        return {};
    QString path;
    for (names.First(); !names.Eof(); names.Next())
        path += names.Fields(0).AsString().trimmed() + QStringLiteral("->");
    return path;
}

TfrmFixSet::TfrmFixSet(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("业务核算科目设置"));
    PageControl1 = new QTabWidget(this);
    GdgSubject = MakeGrid({QStringLiteral("行号"), QStringLiteral("固定项目"), QStringLiteral("对应会计科目"), QStringLiteral("是否核对")}, this);
    GdgSubject->setColumnWidth(1, 160);
    // The subject column takes the spare width, while the checkbox column keeps a fixed 70.
    GdgSubject->horizontalHeader()->setSectionResizeMode(kSubjectColumn, QHeaderView::Stretch);
    GdgSubject->horizontalHeader()->setStretchLastSection(false);
    GdgSubject->setColumnWidth(kCheckColumn, 70);
    GdgCheck = MakeGrid({QStringLiteral("行号"), QStringLiteral("固定项目"), QStringLiteral("资产余额"), QStringLiteral("对应核算科目"),
                         QStringLiteral("核算余额")},
                        this);
    GdgCheck->setColumnWidth(1, 140);
    GdgCheck->setColumnWidth(2, 110);
    GdgCheck->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GdgCheck->horizontalHeader()->setStretchLastSection(false);
    GdgCheck->setColumnWidth(4, 110);
    PageControl1->addTab(GdgSubject, QStringLiteral("科目设置"));
    PageControl1->addTab(GdgCheck, QStringLiteral("对账控制"));
    BitBtn3 = new QPushButton(QStringLiteral("确定(&Y)"), this);
    bbExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(bbExit);
    auto *all = new QVBoxLayout(this);
    all->addWidget(PageControl1);
    all->addLayout(buttons);
    resize(640, 420);
    // The filter turns Enter in the subject column into the picker.
    GdgSubject->installEventFilter(this);
    connect(GdgSubject, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kSubjectColumn)
            ChooseSubject(row);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmFixSet::BitBtn3Click);
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
}

qint64 TfrmFixSet::SubjectKey(int row) const
{
    const QTableWidgetItem *item = GdgSubject->item(row, 0);
    // Rows without an item, such as the blank padding rows, give key 0, and ChooseSubject ignores
    // them.
    return item ? item->data(kKeyRole).toLongLong() : 0;
}

QString TfrmFixSet::SubjectAccountID(int row) const
{
    const QTableWidgetItem *item = GdgSubject->item(row, 0);
    return item ? item->data(kAccountRole).toString() : QString();
}

bool TfrmFixSet::CheckRowDiffers(int row) const
{
    const QTableWidgetItem *item = GdgCheck->item(row, 2);
    // Red amounts mark a row whose asset and ledger balances differ, as coloured by LoadPages.
    return item && item->foreground().color() == Qt::red;
}

void TfrmFixSet::LoadPages()
{
    TQueryDataSet QdsSubject, QdsCheck;
    ReadAssetBusinessSubjects(QdsSubject);
    ReadAssetCheckItems(QdsCheck);

    GdgSubject->clearContents();
    // There is one spare row past the records, so the first blank row marks the end of the data
    // for BitBtn3Click.
    GdgSubject->setRowCount(std::max(kMinimumRows, QdsSubject.RecordCount() + 1));
    int row = 0;
    for (QdsSubject.First(); !QdsSubject.Eof(); QdsSubject.Next(), ++row) {
        const auto field = [&QdsSubject](const char *name) { return QdsSubject.FieldByName(QString::fromLatin1(name)); };
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        // Saving and picking use these stored values; the texts shown are for reading only.
        number->setData(kKeyRole, field("subjectID").AsLargeInt());
        number->setData(kProjectRole, field("projectID").AsString());
        number->setData(kAccountRole, field("AccountID").AsString().trimmed());
        number->setData(kLeafRole, field("IsLeafage").AsInteger());
        GdgSubject->setItem(row, 0, number);
        GdgSubject->setItem(row, 1, new QTableWidgetItem(field("ProjectName").AsString().trimmed()));
        const QString subject = field("AccountID").AsString().trimmed();
        // The cell shows the parent path, then the subject's name, and stays blank when no subject
        // is bound.
        GdgSubject->setItem(row, kSubjectColumn,
                            new QTableWidgetItem(subject.isEmpty() ? QString() : GetSubjectPath(subject) + field("LongName").AsString().trimmed()));
        auto *check = new QTableWidgetItem;
        // The cell can be checked but its text is not editable; a nonzero IsCheck shows as
        // checked.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(field("IsCheck").AsInteger() != 0 ? Qt::Checked : Qt::Unchecked);
        GdgSubject->setItem(row, kCheckColumn, check);
        // The picker's button in the subject's cell.
        auto *cell = new QWidget;
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch();
        auto *pick = new QToolButton(cell);
        pick->setText(QStringLiteral("…"));
        line->addWidget(pick);
        // The row index is captured by value; LoadPages rebuilds every row, so it matches the row
        // the button sits in.
        connect(pick, &QToolButton::clicked, this, [this, row] { ChooseSubject(row); });
        GdgSubject->setCellWidget(row, kSubjectColumn, cell);
    }

    // The ledger's balance of a credit-side subject counts on its credit side, as the cards do.
    GdgCheck->clearContents();
    GdgCheck->setRowCount(std::max(kMinimumRows, QdsCheck.RecordCount() + 1));
    row = 0;
    for (QdsCheck.First(); !QdsCheck.Eof(); QdsCheck.Next(), ++row) {
        const auto field = [&QdsCheck](const char *name) { return QdsCheck.FieldByName(QString::fromLatin1(name)); };
        const QString direction = field("direction").AsString().trimmed();
        // Example: a subject on the 'l' side with SumTo -5000 shows 5000, which matches an asset
        // balance of 5000.
        const Decimal ledger = direction == QLatin1String("l") ? -field("SumTo").AsCurrency() : field("SumTo").AsCurrency();
        const QString assets = Money(field("total1").AsCurrency()), books = Money(ledger);
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setData(kProjectRole, field("ProjectID").AsString());
        number->setData(kDirectionRole, direction);
        number->setData(kAccountRole, field("AccountID").AsString().trimmed());
        GdgCheck->setItem(row, 0, number);
        const QString subject = field("AccountID").AsString().trimmed();
        const QStringList texts{field("ProjectName").AsString().trimmed(), assets,
                                subject.isEmpty() ? QString() : GetSubjectPath(subject) + field("LongName").AsString().trimmed(), books};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 1 || c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Any difference between the two money texts colours every cell of the row red.
            if (assets != books)
                item->setForeground(Qt::red);
            GdgCheck->setItem(row, c + 1, item);
        }
    }
}

void TfrmFixSet::ChooseSubject(int row)
{
    // Padding rows carry no key and open nothing.
    if (SubjectKey(row) == 0)
        return;
    if (Ask(QStringLiteral("设置会计科目会使账务产生影响，确定设置科目吗？"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
        return;
    TAccBaseArray chosen;
    // A cancelled picker or an empty choice leaves the row as it was.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), pickClass, chosen) || chosen.isEmpty()
        || chosen[0].SelfID.isEmpty())
        return;
    // Only a subject with no live children may be bound.
    if (HasSubSubjects(chosen[0].SelfID)) {
        Ask(QStringLiteral("选择的科目必须是末级科目。"), QStringLiteral("myok"));
        return;
    }
    // This changes the grid only; nothing is saved until 确定.
    GdgSubject->item(row, 0)->setData(kAccountRole, chosen[0].SelfID);
    GdgSubject->item(row, kSubjectColumn)->setText(GetSubjectPath(chosen[0].SelfID) + chosen[0].LongName);
}

// Saves the rows that name a subject; the program's default subjects are read again after.
void TfrmFixSet::BitBtn3Click()
{
    // On the reconcile tab, 确定 does nothing, not even close the dialog.
    if (PageControl1->currentIndex() != 0)
        return;
    if (Ask(QStringLiteral("是否保存科目设置的修改？"), QStringLiteral("myokcancel")) == QStringLiteral("myok")) {
        TQueryDataSet save;
        for (int row = 0; row < GdgSubject->rowCount(); ++row) {
            const QTableWidgetItem *name = GdgSubject->item(row, 1);
            // The first row without an item name ends the data; the finished notice shows there
            // and saving stops.
            if (!name || name->text().isEmpty()) {
                Ask(QStringLiteral("科目设置修改完成。"), QStringLiteral("myok"));
                break;
            }
            // A blank path also clears the stored subject, so the row is skipped.
            if (GdgSubject->item(row, kSubjectColumn)->text().isEmpty())
                GdgSubject->item(row, 0)->setData(kAccountRole, QString());
            // Rows with no subject are not written.
            if (SubjectAccountID(row).isEmpty())
                continue;
            SaveAssetBusinessSubject(save, SubjectKey(row), SubjectAccountID(row),
                                     GdgSubject->item(row, kCheckColumn)->checkState() == Qt::Checked);
        }
    }
    // This runs whether or not saving was confirmed, and the dialog closes either way.
    LoadDefaultSubjectIDs();
    accept();
}

bool TfrmFixSet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GdgSubject && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the subject column is consumed after opening the picker; other keys go on to
        // the base filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && GdgSubject->currentColumn() == kSubjectColumn) {
            ChooseSubject(GdgSubject->currentRow());
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowFixSet(QWidget *parent)
{
    TfrmFixSet window(parent);
    // The pages load before exec, so the modal dialog opens already filled.
    window.LoadPages();
    window.exec();
}
