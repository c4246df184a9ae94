/*
 * Edits the formula file in a plain text memo, read from the file as GBK when the window opens.
 * Each of the 17 buttons inserts its text at the caret. OK first runs the text through a checking
 * engine and, on a problem, reports it with the problem's line selected. Otherwise the text is
 * written back in GBK with CR LF line ends and the dialog is accepted.
 */
#include "uCaleMode.h"

#include "GbkText.h"
#include "ProgramIdentity.h"
#include "SalaryFormula.h"
#include "uMessageForm.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// caption is what the button shows and text is what it inserts. Operators are padded with spaces
// on both sides, keywords have a trailing space, and END has none.
struct TOperatorButton {
    const char *caption;
    const char *text;
};

// In button order; 01 .. 12 are the operators, 13 .. 17 the condition keywords.
constexpr TOperatorButton kButtons[] = {
    {"+", " + "},   {"-", " - "},   {"*", " * "},         {"/", " / "},         {"=", " = "},    {"<", " < "},
    {">", " > "},   {"(", " ( "},   {"<>", " <> "},       {">=", " >= "},       {"<=", " <= "},  {")", " ) "},
    {"如果...", "IF "}, {"否则...", "ELSE "}, {"如果完", "END"}, {"且", " && "}, {"或", " || "},
};
// The first 12 buttons fill the operator group six to a row; the other five fill the condition
// group three to a row.
constexpr int kOperatorCount = 12;

// The salary sheet's functions, as the sheet registers them: the check needs their names only.
TCale CheckingEngine(const QString &text)
{
    TCale engine;
    // Each registered function answers 0, so a check never works out a real salary.
    for (const char *name : {"基本工资", "计件工资"})
        engine.RegisterFunction(QString::fromUtf8(name),
                                [](const TCaleStringList &, std::span<const long double>) { return 0.0L; });
    engine.Source.AddText(text);
    return engine;
}

} // namespace

QString CaleFormulaPath()
{
    return GetExeDir() + QStringLiteral("Data/CaleFormula.Dat");
}

TCaleModeForm::TCaleModeForm(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("核算方法"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    Panel2 = new QGroupBox(this);
    auto *groups = new QHBoxLayout(Panel2);
    auto *operators = new QGroupBox(QStringLiteral("运算符"), Panel2);
    auto *conditions = new QGroupBox(QStringLiteral("条件"), Panel2);
    auto *operatorGrid = new QGridLayout(operators);
    auto *conditionGrid = new QGridLayout(conditions);
    groups->addWidget(operators, 2);
    groups->addWidget(conditions, 1);
    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kButtons[i].caption), this);
        // Names the buttons SpeedButton01 .. SpeedButton17; i = 0 gives 01.
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        button->setFocusPolicy(Qt::NoFocus);
        // For example, i = 7 goes to operator row 1, column 1, and i = 13 to condition row 0,
        // column 1.
        if (i < kOperatorCount)
            operatorGrid->addWidget(button, i / 6, i % 6);
        else
            conditionGrid->addWidget(button, (i - kOperatorCount) / 3, (i - kOperatorCount) % 3);
        // Passes the 1-based number that InsertOperator expects.
        connect(button, &QPushButton::clicked, this, [this, i] { InsertOperator(i + 1); });
        OperatorButtons.append(button);
    }
    layout->addWidget(Panel2);
    auto *bottom = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("引导输入"), this);
    CheckBox1->setChecked(true);
    btbyes = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btbno = new QPushButton(QStringLiteral("取消(&C)"), this);
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(btbyes);
    bottom->addWidget(btbno);
    layout->addLayout(bottom);
    connect(CheckBox1, &QCheckBox::toggled, Panel2, &QWidget::setVisible);
    connect(btbyes, &QPushButton::clicked, this, &TCaleModeForm::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);

    QFile file(CaleFormulaPath());
    // A missing or unreadable file leaves the memo empty.
    if (file.open(QIODevice::ReadOnly))
        Memo1->setPlainText(FromGbk(file.readAll()));
}

void TCaleModeForm::InsertOperator(int number)
{
    // Numbers outside 1 .. 17 are ignored.
    if (number < 1 || number > int(std::size(kButtons)))
        return;
    Memo1->insertPlainText(QString::fromUtf8(kButtons[number - 1].text));
    Memo1->setFocus();
}

void TCaleModeForm::btbyesClick()
{
    const QString text = Memo1->toPlainText();
    if (const std::optional<TCaleProblem> problem = CheckingEngine(text).Check()) {
        ShowMessageForm(QStringLiteral("提示"), CaleProblemText(*problem),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        // The problem's line is 1-based and blocks are 0-based. The cursor starts at the block's
        // start and is moved to its end, which selects the whole line.
        QTextCursor cursor(Memo1->document()->findBlockByNumber(problem->Line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Memo1->setTextCursor(cursor);
        Memo1->setFocus();
        return;
    }
    QDir().mkpath(GetExeDir() + QStringLiteral("Data"));
    // Written beside the file and renamed over it: a failed write leaves the old formula whole.
    // The flush is checked on its own: commit() would rename a file whose flush failed.
    QSaveFile file(CaleFormulaPath());
    // Lines split on LF are joined with CR LF: a, LF, b is written as a, CR LF, b. No line end is
    // added after the last line.
    const QStringList lines = text.split(u'\n');
    // The steps run in order and stop at the first failure; errorString then describes that step.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToGbk(lines.join(QStringLiteral("\r\n")))) < 0 || !file.flush()
        || !file.commit()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("核算方法保存失败：%1").arg(file.errorString()),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return;
    }
    // Closes only after the new file has replaced the old one.
    accept();
}

void ShowCaleMode(QWidget *parent)
{
    TCaleModeForm form(parent);
    // The dialog's result is not used.
    form.exec();
}
