/*
 * Helpers shared by the fixed-asset windows. They build the title label, the tool buttons and a
 * whole-row grid, and lay out a toolbar above the body. They route the keys of list grids and card
 * dialogs, log commands with the operator's name, and remove a grid row with renumbering. They
 * also ask the server whether a move may begin, read one value from a SELECT and check typed
 * amounts. None of them keeps state. Each works on the widgets and datasets it is given, or on
 * DataModule1's connection.
 */
#include "FixWindowParts.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

QLabel *MakeFixTitle(const QString &caption, QWidget *parent)
{
    auto *title = new QLabel(caption, parent);
    // The form's font may be set in pixels: grow whichever size it has.
    QFont big = title->font();
    // pixelSize() is -1 for a font set in points. A 14px font therefore becomes 20px, and a 12pt
    // font becomes 16pt.
    if (big.pixelSize() > 0)
        big.setPixelSize(big.pixelSize() + 6);
    else
        big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QToolButton *MakeFixTool(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    return button;
}

QTableWidget *MakeFixGrid(int rows, const QStringList &headings, QWidget *parent)
{
    auto *grid = new QTableWidget(rows, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Column 0 holds the row number, so it starts narrow. Callers may resize it later, as FillRows
    // does.
    grid->setColumnWidth(0, 40);
    return grid;
}

void LayOutFixList(QWidget *form, const QList<QToolButton *> &tools, const QList<QObject *> &body)
{
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : tools)
        bar->addWidget(b);
    bar->addStretch();
    auto *all = new QVBoxLayout(form);
    all->addLayout(bar);
    // Layouts are added as layouts, and anything else is taken as a widget by static_cast. The
    // body must therefore hold only layouts and widgets.
    for (QObject *part : body) {
        if (auto *layout = qobject_cast<QLayout *>(part))
            all->addLayout(layout);
        else
            all->addWidget(static_cast<QWidget *>(part));
    }
}

bool FixListKey(QEvent *event, QWidget *form, const std::function<void()> &enter, const std::function<void()> &insert,
                const std::function<void()> &remove)
{
    // Events that are not key presses return false, so the caller's base filter still sees them.
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_Insert:
        insert();
        return true;
    case Qt::Key_Delete:
        remove();
        return true;
    case Qt::Key_Escape:
        form->close();
        return true;
    default:
        return false;
    }
}

void LogFixCommand(const QWidget *window, const QString &caption)
{
    // The log line is the window title, the caption, and a text built from the operator's name,
    // the caption and the title.
    WriteWorkLog(window->windowTitle(), caption, DataModule1->GetOperatorName() + caption + window->windowTitle());
}

void RemoveFixRow(QTableWidget *grid, int row, int &filled, int minimumRows)
{
    // The row count is brought back up to the minimum. For example, with 18 rows and a minimum of
    // 18, the removal leaves 17, and a blank row is added to return to 18.
    grid->removeRow(row);
    grid->setRowCount(std::max(minimumRows, grid->rowCount()));
    --filled;
    // Once `filled` is decremented, rows from the removed one up to the new last filled row are
    // numbered r + 1 again. Rows further down are left alone.
    for (int r = row; r < filled; ++r)
        grid->item(r, 0)->setText(QString::number(r + 1));
    // The row above becomes current, or row 0 when the first row was removed.
    grid->setCurrentCell(std::max(row - 1, 0), 1);
}

bool FixMoveRefused(qint64 AssetID, QChar Kind)
{
    QString message;
    int result = -1;
    // result starts at -1, so a call that throws without setting it counts as refused, and the
    // exception's text becomes the reason.
    try {
        DataModule1->GetAppServer().CheckFixedAssetMove(AssetID, QString(Kind), message, result);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    if (result != 0 && !message.isEmpty())
        ShowMessageForm(QStringLiteral("提示信息"), message, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    // Any nonzero result refuses the move. A refusal with an empty message is returned without any
    // notice.
    return result != 0;
}

QVariant FixQueryValue(const QString &sql)
{
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider2");
    rows.RemoteServer = DataModule1->ComConnect;
    // A failed open and an empty result both give an invalid QVariant. A found value comes back as
    // the text of the first field.
    if (!OpenSqlIntoDataSet(sql, &rows) || rows.RecordCount() == 0)
        return {};
    return rows.Fields(0).AsString();
}

bool FixEditEscape(QKeyEvent *event, QDialog *dialog, const std::function<void()> &save)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // "myok" runs the save, which decides itself whether the dialog closes. Any other answer
    // rejects the dialog. Esc is reported as handled either way.
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("是否保存才编辑的基本信息？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        == QStringLiteral("myok"))
        save();
    else
        dialog->reject();
    return true;
}

std::optional<Decimal> FixTypedAmount(const QString &text, const QString &name)
{
    // The largest amount the books keep.
    static const Decimal largest(9999999999999999, Decimal::kMoneyScale);
    // Thousand separators are dropped before parsing, so "1,234.50" is read as 1234.50. Text that
    // is blank after trimming counts as 0 and is not checked further.
    const QString typed = QString(text).remove(QLatin1Char(',')).trimmed();
    if (typed.isEmpty())
        return Decimal(0, 0);
    const std::optional<Decimal> value = Decimal::parse(typed);
    const auto refuse = [](const QString &message, const QString &caption, const QString &icon) {
        ShowMessageForm(caption, message, QStringLiteral("myok"), QString(), icon);
        return std::nullopt;
    };
    if (!value)
        return refuse(QStringLiteral("%1只能输入数字，请重新输入！").arg(name), QStringLiteral("提示信息"), QStringLiteral("info"));
    // The range is checked on both signs, so a large negative amount is refused too.
    if (*value > largest || *value < -largest)
        return refuse(QStringLiteral("运算结果太大, 超出系统允许范围!"), QStringLiteral("错误"), QStringLiteral("stop"));
    const int places = KindDecimals(dkAmount);
    // An amount that changes when rescaled to the set's places has too many of them. With 2
    // places, 12.345 is refused, while 12.3 and 12.30 are accepted.
    if (value->rescaled(places) != *value)
        return refuse(QStringLiteral("%1最多只能有%2位小数，请重新输入！").arg(name).arg(places), QStringLiteral("提示信息"),
                      QStringLiteral("info"));
    return value;
}
