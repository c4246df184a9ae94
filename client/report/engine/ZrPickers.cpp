/*
 * Builds the report's modal formula pickers and the expression builder that ties them together.
 * The builder keeps a memo and opens the other pickers through its insert buttons, putting
 * whatever text they return at the caret. The data-field picker lists bindings and their field
 * labels, and it remembers across openings the last binding clicked. The function picker fills its
 * list from a category tree and splits each description at '~' into argument text and help. A
 * function that takes arguments leads on to the argument dialog, where each box can open a new
 * expression builder. Each static Execute builds its dialog on the stack, runs it and returns
 * empty text unless the dialog was accepted.
 */
#include "ZrPickers.h"

#include "ZrDataList.h"
#include "ZrDataSet.h"
#include "ZrFuncManager.h"
#include "ZrReportClass.h"
#include "ZrVariables.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The binding the field picker showed last, for the next time it opens.
QString &RememberedBinding()
{
    // Lives for the whole program and is shared by every data-field picker. It is written only by
    // a mouse click in the binding list, so moving through that list with the keys leaves it
    // unchanged.
    static QString name;
    return name;
}


// 确定 and 取消 under a dialog's content.
void AddButtons(QDialog &dialog, QVBoxLayout &layout, QPushButton *&ok, QPushButton *&cancel,
                const QString &okText = QStringLiteral("确定"), const QString &cancelText = QStringLiteral("取消"))
{
    // The stretch comes first so that both buttons sit at the right edge.
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(okText, &dialog);
    ok->setObjectName(QStringLiteral("Button1"));
    // Enter anywhere in the dialog presses OK, unless a caller turns this off, as the argument
    // dialog does.
    ok->setDefault(true);
    cancel = new QPushButton(cancelText, &dialog);
    cancel->setObjectName(QStringLiteral("Button2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    // Only Cancel is wired here. Each caller connects OK to its own accept logic, for example so
    // that the field picker closes only when a field is chosen.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

QListWidget *NamedList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

// Gives empty text unless the current item is also selected. Callers read empty text as "nothing
// chosen".
QString CurrentText(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace

// Falling back to the active modal window lets a picker opened from inside another modal dialog,
// such as the field picker opened from the builder, stack over that dialog. When no modal window
// is open this is null and the dialog is top-level.
QWidget *ZrDialogParent(QWidget *parent) { return parent ? parent : QApplication::activeModalWidget(); }

QPushButton *ZrNamedButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Walks the report's bindings in order. An item with no display name but a data set named Orders
// is listed as "Orders". An item whose name is blank or only whitespace is skipped. Names that are
// kept are not trimmed.
QStringList ZrBindingNames(TZrReport &report)
{
    QStringList names;
    TZrDataList &list = report.DataSets();
    for (int i = 0; i < list.Count(); ++i) {
        TZrDataItem &item = list.GetItem(i);
        QString name = item.DispName();
        if (name.isEmpty() && item.DataSet())
            name = item.DataSet()->Name();
        if (!name.trimmed().isEmpty())
            names << name;
    }
    return names;
}

// ---- expression builder

TZrExprForm::TZrExprForm(const QString &initialText, TZrReport &report, QWidget *parent)
    : QDialog(ZrDialogParent(parent)), m_report(report)
{
    setObjectName(QStringLiteral("TZrExprForm"));
    setWindowTitle(QStringLiteral("表达式生成器"));
    auto *layout = new QVBoxLayout(this);
    auto *exprGroup = new QGroupBox(QStringLiteral("表达式"), this);
    auto *exprLayout = new QVBoxLayout(exprGroup);
    ExprMemo = new QPlainTextEdit(initialText, exprGroup);
    ExprMemo->setObjectName(QStringLiteral("ExprMemo"));
    // The filter sees Escape before the memo does, and eventFilter turns it into Cancel.
    ExprMemo->installEventFilter(this);
    exprLayout->addWidget(ExprMemo);
    layout->addWidget(exprGroup, 1);

    auto *insertGroup = new QGroupBox(QStringLiteral("插入"), this);
    auto *grid = new QGridLayout(insertGroup);
    const QStringList operators = {QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),   QStringLiteral("/"),
                                   QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),   QStringLiteral("<"),
                                   QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("And"), QStringLiteral("Or"),
                                   QStringLiteral("Not")};
    for (int i = 0; i < operators.size(); ++i) {
        auto *button = new QPushButton(operators[i], insertGroup);
        // With auto-default off, a focused insert button does not take over Enter from OK.
        button->setAutoDefault(false);
        // The grid has seven columns. The 13 operators fill row 0 with "+" through ">" (indexes 0
        // to 6) and row 1 with "<" through "Not" (indexes 7 to 12).
        grid->addWidget(button, i / 7, i % 7);
        connect(button, &QPushButton::clicked, this, [this, text = operators[i]] {
            // The operator gets a trailing blank and no leading one, so "A" with the caret at its
            // end becomes "A+ ".
            ExprMemo->textCursor().insertText(text + QLatin1Char(' '));
            ExprMemo->setFocus();
        });
    }
    // Captures grid and insertGroup by reference, which holds only while the constructor runs. The
    // pick function is copied into the click handler, so it outlives the constructor.
    const auto picker = [&](QPushButton *&button, const char *name, const QString &caption, int column,
                            std::function<QString()> pick) {
        button = new QPushButton(caption, insertGroup);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        // Row 2, with each picker spanning two columns at column*2. This places them at columns 0,
        // 2, 4 and 6, so the last one also takes column 7.
        grid->addWidget(button, 2, column * 2, 1, 2);
        connect(button, &QPushButton::clicked, this, [this, pick] { InsertPicked(pick()); });
    };
    picker(InsDBBtn, "InsDBBtn", QStringLiteral("数据字段..."), 0, [this] { return TZrDataFieldsForm::Execute(m_report); });
    picker(InsVarBtn, "InsVarBtn", QStringLiteral("变量..."), 1,
           [this] { return TZrGetVarForm::Execute(m_report).trimmed(); });
    picker(InsFuncBtn, "InsFuncBtn", QStringLiteral("函数..."), 2, [this] { return TZrGetFuncForm::Execute(m_report); });
    picker(InsTableBtn, "InsTableBtn", QStringLiteral("数据表..."), 3, [this] { return TZrGetTableForm::Execute(m_report); });
    layout->addWidget(insertGroup);
    AddButtons(*this, *layout, Button1, Button2, QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 360);
}

void TZrExprForm::InsertPicked(const QString &text)
{
    // A cancelled picker returns empty text and inserts nothing.
    if (text.isEmpty())
        return;
    QTextCursor cursor = ExprMemo->textCursor();
    // The blank is added before the text, not after. So after "A+ " with the caret at the end,
    // picking "Orders.Qty" gives "A+  Orders.Qty", with two blanks.
    cursor.insertText(cursor.position() == 0 ? text : QLatin1Char(' ') + text);
    ExprMemo->setFocus();
}

bool TZrExprForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ExprMemo && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        // Returning true consumes the key so the memo never handles it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TZrExprForm::Execute(const QString &initialText, TZrReport &report)
{
    TZrExprForm form(initialText, report);
    // An accepted but empty memo also returns empty text, which the caller cannot tell apart from
    // Cancel.
    return form.exec() == QDialog::Accepted ? form.ExprMemo->toPlainText() : QString();
}

// ---- data fields

TZrDataFieldsForm::TZrDataFieldsForm(TZrReport &report, QWidget *parent)
    : QDialog(ZrDialogParent(parent)), m_report(report)
{
    setObjectName(QStringLiteral("TZrDataFieldsForm"));
    setWindowTitle(QStringLiteral("选取数据字段"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    CategoryLB = NamedList(this, "CategoryLB");
    FieldLB = NamedList(this, "FieldLB");
    lists->addWidget(CategoryLB);
    lists->addWidget(FieldLB);
    layout->addLayout(lists, 1);
    AddButtons(*this, *layout, Button1, Button2);
    CategoryLB->addItems(ZrBindingNames(report));
    const QList<QListWidgetItem *> remembered = CategoryLB->findItems(RememberedBinding(), Qt::MatchExactly);
    // The list is filled before the remembered row is restored. On an empty list, row 0 does not
    // exist, and the field list stays empty.
    CategoryLB->setCurrentRow(remembered.isEmpty() ? 0 : CategoryLB->row(remembered.first()));
    // Called directly because the currentRowChanged connection is made after setCurrentRow, so
    // restoring the row does not reach FillFields.
    FillFields();
    connect(CategoryLB, &QListWidget::currentRowChanged, this, &TZrDataFieldsForm::FillFields);
    connect(CategoryLB, &QListWidget::itemClicked, this,
            [](QListWidgetItem *item) { RememberedBinding() = item->text(); });
    // Double-click and OK both go through AcceptWithField, so OK does nothing while no field is
    // selected.
    connect(FieldLB, &QListWidget::itemDoubleClicked, this, &TZrDataFieldsForm::AcceptWithField);
    connect(Button1, &QPushButton::clicked, this, &TZrDataFieldsForm::AcceptWithField);
    resize(460, 320);
}

void TZrDataFieldsForm::FillFields()
{
    FieldLB->clear();
    const QString binding = CurrentText(CategoryLB);
    // With no current binding the item is null and the field list is left empty.
    TZrDataItem *item = binding.isEmpty() ? nullptr : m_report.DataSets().FindItem(binding);
    if (TZrDataSet *set = item ? item->DataSet() : nullptr)
        for (int field = 0; field < set->FieldCount(); ++field)
            FieldLB->addItem(set->DisplayLabel(field));
}

void TZrDataFieldsForm::AcceptWithField()
{
    if (!CurrentText(FieldLB).isEmpty())
        accept();
}

QString TZrDataFieldsForm::Result() const
{
    const QString field = CurrentText(FieldLB);
    // Binding "Orders" and field label "Qty" give "Orders.Qty". A chosen binding with no selected
    // field gives empty text.
    return field.isEmpty() ? QString() : CurrentText(CategoryLB) + QLatin1Char('.') + field;
}

QString TZrDataFieldsForm::Execute(TZrReport &report)
{
    TZrDataFieldsForm form(report);
    return form.exec() == QDialog::Accepted ? form.Result() : QString();
}

// ---- variables

TZrGetVarForm::TZrGetVarForm(TZrReport &report, QWidget *parent) : QDialog(ZrDialogParent(parent)), m_report(report)
{
    setObjectName(QStringLiteral("TZrGetVarForm"));
    setWindowTitle(QStringLiteral("选取变量"));
    auto *layout = new QVBoxLayout(this);
    auto *kinds = new QHBoxLayout;
    R1 = new QRadioButton(QStringLiteral("本报表变量"), this);
    R1->setObjectName(QStringLiteral("R1"));
    R2 = new QRadioButton(QStringLiteral("通用变量"), this);
    R2->setObjectName(QStringLiteral("R2"));
    kinds->addWidget(R1);
    kinds->addWidget(R2);
    kinds->addStretch();
    layout->addLayout(kinds);
    VarLB = NamedList(this, "VarLB");
    layout->addWidget(VarLB, 1);
    AddButtons(*this, *layout, Button1, Button2);
    // Checked before the toggled connection is made, so the first fill happens once, by the
    // explicit call below.
    R1->setChecked(true);
    FillVariables();
    // Only R1 is connected. The two radio buttons share a parent and are auto-exclusive, so
    // clicking R2 unchecks R1 and fires this signal too.
    connect(R1, &QRadioButton::toggled, this, &TZrGetVarForm::FillVariables);
    // Accepts even with no variable selected. Result is then empty, so Execute returns the same
    // empty text as Cancel.
    connect(VarLB, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 320);
}

void TZrGetVarForm::FillVariables()
{
    VarLB->clear();
    // R1 chooses the report's own variables; otherwise the shared common variables are listed.
    TZrVariants &variables = R1->isChecked() ? m_report.Variants() : ZrCommonVariables();
    for (int i = 0; i < variables.Count(); ++i)
        VarLB->addItem(variables.GetItem(i).Name);
}

QString TZrGetVarForm::Result() const { return CurrentText(VarLB); }

QString TZrGetVarForm::Execute(TZrReport &report)
{
    TZrGetVarForm form(report);
    return form.exec() == QDialog::Accepted ? form.Result() : QString();
}

// ---- data tables

TZrGetTableForm::TZrGetTableForm(TZrReport &report, QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrGetTableForm"));
    setWindowTitle(QStringLiteral("选取数据表"));
    auto *layout = new QVBoxLayout(this);
    CategoryLB = NamedList(this, "CategoryLB");
    CategoryLB->addItems(ZrBindingNames(report));
    layout->addWidget(CategoryLB, 1);
    AddButtons(*this, *layout, Button1, Button2);
    // Refuses to close while no binding is selected.
    const auto acceptChosen = [this] {
        if (!Result().isEmpty())
            accept();
    };
    connect(CategoryLB, &QListWidget::itemDoubleClicked, this, acceptChosen);
    connect(Button1, &QPushButton::clicked, this, acceptChosen);
    resize(280, 300);
}

QString TZrGetTableForm::Result() const { return CurrentText(CategoryLB); }

QString TZrGetTableForm::Execute(TZrReport &report)
{
    TZrGetTableForm form(report);
    return form.exec() == QDialog::Accepted ? form.Result() : QString();
}

// ---- functions

TZrGetFuncForm::TZrGetFuncForm(TZrReport &report, QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    // The function list comes from the function manager and not from the report.
    Q_UNUSED(report);
    setObjectName(QStringLiteral("TZrGetFuncForm"));
    setWindowTitle(QStringLiteral("函数"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    Tree1 = new QTreeWidget(this);
    Tree1->setObjectName(QStringLiteral("Tree1"));
    Tree1->setHeaderHidden(true);
    Tree1->setRootIsDecorated(false);
    // A root node with the categories as its children. Choosing the root passes an empty category
    // to the manager.
    auto *root = new QTreeWidgetItem(Tree1, {QStringLiteral("所有函数")});
    for (const QString &category : TZrFunctionManger::GetCategories())
        new QTreeWidgetItem(root, {category});
    Tree1->expandAll();
    FuncLB = NamedList(this, "FuncLB");
    lists->addWidget(Tree1, 2);
    lists->addWidget(FuncLB, 3);
    layout->addLayout(lists, 1);
    FuncLabel = new QLabel(this);
    FuncLabel->setObjectName(QStringLiteral("FuncLabel"));
    DescrLabel = new QLabel(this);
    DescrLabel->setObjectName(QStringLiteral("DescrLabel"));
    DescrLabel->setWordWrap(true);
    DescrLabel->setMinimumHeight(DescrLabel->fontMetrics().height() * 3);
    DescrLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(FuncLabel);
    layout->addWidget(DescrLabel);
    AddButtons(*this, *layout, Button1, Button2);
    connect(Tree1, &QTreeWidget::currentItemChanged, this, &TZrGetFuncForm::FillFunctions);
    connect(FuncLB, &QListWidget::currentRowChanged, this, &TZrGetFuncForm::ShowFunction);
    connect(FuncLB, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Set after the connections are made, so FillFunctions runs once for the root.
    Tree1->setCurrentItem(root);
    resize(560, 380);
}

void TZrGetFuncForm::FillFunctions()
{
    const QTreeWidgetItem *node = Tree1->currentItem();
    const QString category = node && node->parent() ? node->text(0) : QString();
    QStringList names;
    // Cleared and refilled together with the names, so that row k of FuncLB matches
    // m_descriptions[k].
    m_descriptions.clear();
    ZrFunctionManager().GetFunctionsOfCategory(category, names, m_descriptions);
    // Clearing emits currentRowChanged with -1 after the descriptions have already been replaced.
    // ShowFunction then only clears the labels.
    FuncLB->clear();
    FuncLB->addItems(names);
    if (!names.isEmpty())
        FuncLB->setCurrentRow(0);
    // Called explicitly so the labels are also cleared when the category has no functions and no
    // row change fires.
    ShowFunction();
}

void TZrGetFuncForm::ShowFunction()
{
    const int row = FuncLB->currentRow();
    // Also guards a row past the end of the descriptions, for example -1 or a list longer than its
    // descriptions.
    if (row < 0 || row >= m_descriptions.size()) {
        FuncLabel->clear();
        DescrLabel->clear();
        return;
    }
    const QString &description = m_descriptions[row];
    const qsizetype tilde = description.indexOf(QLatin1Char('~'));
    // For the item "Round" with "Value,Digits~Rounds a number", this shows "Round(Value,Digits)"
    // and the help "Rounds a number". Without '~', tilde is -1 and left(-1) returns the whole
    // description, while the help stays empty.
    FuncLabel->setText(FuncLB->item(row)->text() + QLatin1Char('(') + description.left(tilde) + QLatin1Char(')'));
    DescrLabel->setText(tilde < 0 ? QString() : description.mid(tilde + 1));
}

QString TZrGetFuncForm::Execute(TZrReport &report)
{
    TZrGetFuncForm form(report);
    // Accepted with no function current gives empty text.
    if (form.exec() != QDialog::Accepted || !form.FuncLB->currentItem())
        return QString();
    const TZrFunctionItem &item = ZrFunctionManager().FindByName(form.FuncLB->currentItem()->text());
    if (item.GetArgCount() == 0)
        return item.Name + QStringLiteral("()");
    // FuncLabel's "name(captions)" text is what the argument dialog parses for the name and its
    // box captions.
    TZrFuncArgForm args(report, form.FuncLabel->text(), form.DescrLabel->text());
    return args.exec() == QDialog::Accepted ? args.Result() : QString();
}

// ---- the argument dialog

TZrFuncArgForm::TZrFuncArgForm(TZrReport &report, const QString &funcText, const QString &help, QWidget *parent)
    : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrFuncArgForm"));
    setWindowTitle(QStringLiteral("函数参数"));
    auto *layout = new QVBoxLayout(this);
    FuncLabel = new QLabel(funcText, this);
    FuncLabel->setObjectName(QStringLiteral("FuncLabel"));
    DescrLabel = new QLabel(help, this);
    DescrLabel->setObjectName(QStringLiteral("DescrLabel"));
    DescrLabel->setWordWrap(true);
    layout->addWidget(FuncLabel);
    layout->addWidget(DescrLabel);
    auto *grid = new QGridLayout;
    const qsizetype open = funcText.indexOf(QLatin1Char('('));
    m_name = funcText.left(open);
    const qsizetype close = funcText.indexOf(QLatin1Char(')'), open);
    // "Round(Value,Digits)" gives open 5, name "Round", close 18, and mid(6, 12) "Value,Digits",
    // which splits into two captions. Captions are not trimmed.
    const QStringList captions = funcText.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    // Exactly three boxes are made. Captions past the third get no box. Boxes past the caption
    // count are hidden, but the first box is always shown.
    for (int k = 0; k < 3; ++k) {
        Labels[k] = new QLabel(k < captions.size() ? captions[k] : QStringLiteral("Argument %1").arg(k + 1), this);
        Labels[k]->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        Labels[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ArgEdits[k] = new TZrListEdit(this);
        ArgEdits[k]->setObjectName(QStringLiteral("ArgEdit%1").arg(k + 1));
        // Each box's button opens a new, empty expression builder. Cancel or empty text leaves the
        // box unchanged. The report is captured by reference, so it must outlive this dialog.
        ArgEdits[k]->OnBtnClick = [this, &report, edit = ArgEdits[k]] {
            const QString text = TZrExprForm::Execute(QString(), report);
            if (!text.isEmpty())
                edit->setText(text);
        };
        const bool shown = k == 0 || k < captions.size();
        Labels[k]->setVisible(shown);
        ArgEdits[k]->setVisible(shown);
        grid->addWidget(Labels[k], k, 0);
        grid->addWidget(ArgEdits[k], k, 1);
    }
    layout->addLayout(grid);
    layout->addStretch();
    AddButtons(*this, *layout, Button1, Button2);
    // OK is neither default nor auto-default, so Enter typed in an argument box does not press it;
    // OK must be clicked.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(440, 240);
}

QString TZrFuncArgForm::Result() const
{
    // The first box is always included, even when empty. Later boxes are included only when they
    // hold text, so "A", "" and "C" give "Round(A, C)", and three empty boxes give "Round()".
    QString text = m_name + QLatin1Char('(') + ArgEdits[0]->text();
    for (int k = 1; k < 3; ++k)
        if (!ArgEdits[k]->text().isEmpty())
            text += QStringLiteral(", ") + ArgEdits[k]->text();
    return text + QLatin1Char(')');
}
