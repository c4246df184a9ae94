/*
 * Shows the custom items of one subject as check boxes and converts between those boxes and the
 * selection string. The constructor reads the incoming string through CustomItemSelected,
 * ResultText writes the boxes back through CustomItemSelection, and SelectSubjectCustomItems runs
 * the dialog modally or hands it to CustomSetScript.
 */
#include "uOtherSubjectCustomItemSetup.h"

namespace {

constexpr int kSelectionLength = 30;

} // namespace

std::function<bool(TFrmAtypeCustomSet &)> CustomSetScript;

bool CustomItemSelected(const QString &Selection, int Item)
{
    // Item i is read at index size - i. With "0101", item 1 is the last character ('1') and item 2
    // the third ('0'); item 0 and items past the length count as not selected.
    return Item >= 1 && Item <= Selection.size() && Selection.at(Selection.size() - Item) == QLatin1Char('1');
}

QString CustomItemSelection(const QList<bool> &Flags)
{
    QString text;
    // Prepending puts each later flag further left, so {true, false} gives "01" before padding,
    // with item 1 rightmost.
    for (const bool on : Flags)
        text.prepend(on ? QLatin1Char('1') : QLatin1Char('0'));
    // Pads on the left with '0' to thirty characters; since rightJustified does not truncate by
    // default, more than thirty flags give a longer text.
    return text.rightJustified(kSelectionLength, QLatin1Char('0'));
}

TFrmAtypeCustomSet::TFrmAtypeCustomSet(const QString &Selection, const QStringList &ItemNames, const QString &SubjectText,
                                       QWidget *parent)
    : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("科目自定义项设置") + QStringLiteral("-") + SubjectText);
    for (int i = 0; i < ItemNames.size(); ++i) {
        auto *box = new QCheckBox(ItemNames[i], this);
        // Eight boxes go in each column, 120 pixels apart across and 35 down, so the ninth box (i
        // = 8) starts the second column at (125, 5).
        box->move((i / 8) * 120 + 5, (i % 8) * 35 + 5);
        box->setChecked(CustomItemSelected(Selection, i + 1));
        Boxes << box;
    }
    // Rounds up: nine names need two columns and a width of 250. The 220 minimum applies when
    // there are few or no names.
    const int columns = (int(ItemNames.size()) + 7) / 8;
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // The buttons sit below the eighth row whatever the number of items.
    btnOk->move(5, 8 * 35 + 10);
    btnCancel->move(100, 8 * 35 + 10);
    resize(std::max(columns * 120 + 10, 220), 8 * 35 + 50);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmAtypeCustomSet::ResultText() const
{
    QList<bool> flags;
    for (const QCheckBox *box : Boxes)
        flags << box->isChecked();
    return CustomItemSelection(flags);
}

void SelectSubjectCustomItems(const QString &Selection, const QStringList &ItemNames, const QString &SubjectText, QString &Result)
{
    TFrmAtypeCustomSet dialog(Selection, ItemNames, SubjectText);
    // The dialog outlives either branch, so ResultText can still read the boxes afterwards.
    const bool ok = CustomSetScript ? CustomSetScript(dialog) : dialog.exec() == QDialog::Accepted;
    // A selection is never shorter than thirty characters, so the empty text cannot be mistaken
    // for one.
    Result = ok ? dialog.ResultText() : QString();
}
