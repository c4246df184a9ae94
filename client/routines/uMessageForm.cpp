/*
 * Builds the program's own message box from three words and gives its answer back as a word.
 * LayOut lowercases the button, option and icon words, splits the text into at most four labels,
 * picks one of four icons and a ButtonSet, then derives the window size from the longest line and
 * the number of buttons. ShowMessageForm either runs the box modally or, while a
 * TMessageFormScript exists, hands it to the script. Scripts form a stack through g_script: each
 * constructor pushes and each destructor restores the previous one, so scripts must end in reverse
 * order of creation.
 */
#include "uMessageForm.h"

#include "GbkText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 22;
// The frame of a dialog window: the layout's sizes include it, its positions do not.
constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 19;

// The innermost live script; null means ShowMessageForm runs a real modal loop.
TMessageFormScript *g_script = nullptr;

// std::lround rounds halves away from zero, so 44.5 becomes 45.
int Round(double v)
{
    return int(std::lround(v));
}

// word is compared with the lowercased button word; the three flags choose which buttons show, and
// the captions replace the buttons' texts.
struct ButtonSet
{
    const char *word;
    bool ok, cancel, ignore;
    const char *okCaption, *cancelCaption;
    const char *ignoreCaption = "忽略(&I)";
};

const ButtonSet kButtonSets[] = {
    {"myok", true, false, false, "确定(&O)", ""},
    {"myyes", true, false, false, "是(&Y)", ""},
    {"mycancel", false, true, false, "", "取消(&C)"},
    {"myno", false, true, false, "", "否(&N)"},
    {"myignore", false, false, true, "", ""},
    {"myokcancel", true, true, false, "确定(&O)", "取消(&C)"},
    {"myyesno", true, true, false, "是(&Y)", "否(&N)"},
    {"myokignore", true, false, true, "确定(&O)", ""},
    {"myyesignore", true, false, true, "是(&Y)", ""},
    {"mycancelignore", false, true, true, "", "取消(&C)"},
    {"myokcancelignore", true, true, true, "确定(&O)", "取消(&C)"},
    {"myyesnoignore", true, true, true, "是(&Y)", "否(&N)"},
    // Yes, No and Cancel: the third button answers "myignore".
    {"myyesnocancel", true, true, true, "是(&Y)", "否(&N)", "取消(&C)"},
    // Retry ("myok"), Abort ("mycancel") and Ignore ("myignore").
    {"myabortretryignore", true, true, true, "重试(&R)", "中止(&A)", "忽略(&I)"},
};

// Every icon starts hidden; LayOut shows exactly one.
QLabel *MakeIcon(QWidget *parent, QStyle::StandardPixmap which)
{
    auto *image = new QLabel(parent);
    image->setGeometry(10, 8, 32, 35);
    image->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    image->hide();
    return image;
}

// Buttons start at top 106, and LayOut moves them. Without auto-default a focused button does not
// become the default, so OkBtn stays the default and Enter is handled in keyPressEvent.
QPushButton *MakeButton(QWidget *parent, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(left, 106, kButtonWidth, kButtonHeight);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The three buttons start 88 pixels apart (80 wide plus 8), at 51, 139 and 227.
TfrmMessageForm::TfrmMessageForm(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    Image1 = MakeIcon(this, QStyle::SP_MessageBoxInformation);
    Image2 = MakeIcon(this, QStyle::SP_MessageBoxCritical);
    Image3 = MakeIcon(this, QStyle::SP_MessageBoxQuestion);
    Image4 = MakeIcon(this, QStyle::SP_MessageBoxWarning);
    for (QLabel **label : {&Label1, &Label2, &Label3, &Label4})
        *label = new QLabel(this);
    OkBtn = MakeButton(this, QStringLiteral("确定"), 51);
    OkBtn->setDefault(true);
    CancelBtn = MakeButton(this, QStringLiteral("取消"), 139);
    IgnoreBtn = MakeButton(this, QStringLiteral("忽略"), 227);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(IgnoreBtn, &QPushButton::clicked, this, [this] { done(mrIgnore); });
    // The client area is 357 by 137; adding the frame and caption gives a whole window of 363 by
    // 162.
    SetFormSize(357 + 2 * kFrameWidth, 137 + kCaptionHeight + 2 * kFrameWidth);
    FormCreate();
}

// Stores the whole-window size and fixes the client size without the frame and caption, so 363 by
// 162 becomes 357 by 137.
void TfrmMessageForm::SetFormSize(int width, int height)
{
    m_formWidth = width;
    m_formHeight = height;
    setFixedSize(width - 2 * kFrameWidth, height - kCaptionHeight - 2 * kFrameWidth);
}

void TfrmMessageForm::LayOut(const QString &caption, const QString &text, const QString &buttonsWord,
                             const QString &optionsWord, const QString &iconWord)
{
    const QString buttons = buttonsWord.toLower();
    const QString options = optionsWord.toLower();
    const QString icon = iconWord.toLower();

    // The checks run in order, so when several "initiat" options appear the last match wins, and
    // ignore beats cancel and ok.
    m_initialFocus = 0;
    if (options.contains(QLatin1String("initiatok")))
        m_initialFocus = 1;
    if (options.contains(QLatin1String("initiatcancel")))
        m_initialFocus = 2;
    if (options.contains(QLatin1String("initiatignore")))
        m_initialFocus = 3;

    // Lines end at carriage returns; a line's length counts its carriage return, in GBK bytes.
    const int breaks = int(text.count(u'\r'));
    // A trailing carriage return yields one more, empty line. For "ab\rcd" the lengths measured
    // are those of "ab\r" and "cd".
    QStringList lines;
    int longest = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(u'\r', start);
        const QString line = cr < 0 ? text.mid(start) : text.mid(start, cr - start + 1);
        longest = std::max(longest, GbkLength(line));
        QString shown = line;
        shown.remove(u'\r').remove(u'\n');
        if (lines.size() < 4)
            lines << shown;
        else
            lines.last() += u' ' + shown;   // more than four lines share the last label
        if (cr < 0)
            break;
        start = cr + 1;
    }

    // Icon: guessed from the text's ASCII punctuation, then the icon word decides.
    const bool question = text.contains(u'?');
    const bool exclamation = text.contains(u'!');
    // Both "?" and "!" give the critical icon. An icon word not listed below keeps this guess.
    QLabel *image = question && exclamation ? Image2 : question ? Image3 : exclamation ? Image4 : Image1;
    if (icon == u"stop")
        image = Image2;
    else if (icon == u"info")
        image = Image1;
    else if (icon == u"question")
        image = Image3;
    else if (icon == u"info2")
        image = Image4;
    for (QLabel *i : {Image1, Image2, Image3, Image4})
        i->setVisible(i == image);

    const bool center = options.contains(QLatin1String("center"));
    const QList<QLabel *> labels{Label1, Label2, Label3, Label4};
    for (int i = 0; i < 4; ++i) {
        labels[i]->setAlignment(center ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        labels[i]->setText(lines.value(i));
    }

    const QFontMetrics metrics(Label1->font());
    const int maxCharWidth = metrics.horizontalAdvance(u'中');   // the full-width character's width
    const int charHeight = Label1->font().pixelSize();
    // The length is in GBK bytes, and a full-width character takes two bytes, so half its width
    // per byte. For example, 20 bytes at 12 pixels gives 120.
    const int labelWidth = longest * maxCharWidth / 2;

    // The lookup takes the last word that matches; an unknown word leaves set null and counts
    // three buttons.
    const ButtonSet *set = nullptr;
    for (const ButtonSet &s : kButtonSets)
        if (buttons == QLatin1String(s.word))
            set = &s;
    // Yes/No/Cancel: Escape presses the third button, the cancel.
    setProperty("thirdCancels", buttons == QLatin1String("myyesnocancel"));
    const int count = set ? int(set->ok) + int(set->cancel) + int(set->ignore) : 3;
    const int gap = count == 1 ? 0 : count == 2 ? 12 : 14;
    const int band = count * kButtonWidth + (count - 1) * gap + 60;
    // Example: one button gives round(94.18) = 94 and two or three give round(98.58) = 99. With
    // two carriage returns the height is 122, and with three or more it is 144. Exactly one break
    // keeps the default.
    int height = Round(kButtonHeight * (count == 1 ? 4.2811 : 4.4811));
    double factor = 0.45;
    if (breaks == 2) {
        factor = 0.55;
        height = Round(kButtonHeight * 5.55);
    } else if (breaks >= 3) {
        factor = 0.65;
        height = Round(kButtonHeight * 6.55);
    }
    // Example: a height of 99 times 0.45 is 44.55, which rounds to 45, giving a top of 42. Two
    // buttons make a band of 160 + 12 + 60 = 232, so a label 120 wide (205 with its margin) gives
    // a width of 232.
    const int buttonTop = Round(height * factor) - 3;
    const int width = std::max(labelWidth + 85, band);
    SetFormSize(width, height);

    // Example: a width of 232 and a label width of 120 put labels at 70. With no breaks the first
    // label sits at round(99 × 0.19) = 19.
    const int labelLeft = (width - labelWidth) / 2 + 14;
    int top = breaks == 0 ? Round(height * 0.19) : Round(height * 0.1);
    for (QLabel *label : labels) {
        // Left-justified labels size themselves to their text; centred ones share the width.
        const int w = center ? labelWidth : metrics.horizontalAdvance(label->text());
        label->setGeometry(labelLeft, top, w, metrics.height());
        top += charHeight + 5;
    }

    setWindowTitle(caption);

    // All buttons take the new row first, so an unknown button word still gets a usable row.
    for (QPushButton *b : {OkBtn, CancelBtn, IgnoreBtn})
        b->move(b->x(), buttonTop);
    if (set) {
        OkBtn->setVisible(set->ok);
        CancelBtn->setVisible(set->cancel);
        IgnoreBtn->setVisible(set->ignore);
        OkBtn->setText(QString::fromUtf8(set->okCaption));
        CancelBtn->setText(QString::fromUtf8(set->cancelCaption));
        IgnoreBtn->setText(QString::fromUtf8(set->ignoreCaption));
        // isHidden is used because the window is not yet shown, and isVisible is false for
        // children of a hidden window.
        QList<QPushButton *> shown;
        for (QPushButton *b : {OkBtn, CancelBtn, IgnoreBtn})
            if (!b->isHidden())
                shown << b;
        if (count == 1) {
            shown[0]->move((width - kButtonWidth) / 2, buttonTop);
        } else if (count == 2) {
            // Example: a width of 232 puts the buttons at 24 and 128, 2 × gap apart around the
            // middle.
            shown[0]->move(width / 2 - gap - kButtonWidth, buttonTop);
            shown[1]->move(width / 2 + gap, buttonTop);
        } else {
            // With three buttons, Cancel is centred and the other two flank it regardless of which
            // set was chosen.
            CancelBtn->move((width - kButtonWidth) / 2, buttonTop);
            OkBtn->move(CancelBtn->x() - gap - kButtonWidth, buttonTop);
            IgnoreBtn->move(CancelBtn->x() + kButtonWidth + gap, buttonTop);
        }
    }

    // Centring on the primary screen replaces the placement made by FormCreate in the constructor.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - width) / 2, (s.height() - height) / 2);
    }
}

// Any other result, including 0 from reject or the close box, answers "mycancel".
QString TfrmMessageForm::ResultWord() const
{
    return result() == mrOk ? QStringLiteral("myok") : result() == mrIgnore ? QStringLiteral("myignore")
                                                                            : QStringLiteral("mycancel");
}

void TfrmMessageForm::showEvent(QShowEvent *event)
{
    TfrmBaseForm::showEvent(event);
    QList<QPushButton *> order;
    // Options 0 and 1 both start from Ok. The first shown button in the order gets focus, so a
    // hidden preferred button falls back to the next one.
    switch (m_initialFocus) {
    case 2:
        order = {CancelBtn, OkBtn, IgnoreBtn};
        break;
    case 3:
        order = {IgnoreBtn, OkBtn, CancelBtn};
        break;
    default:
        order = {OkBtn, CancelBtn, IgnoreBtn};
        break;
    }
    for (QPushButton *b : order) {
        if (!b->isHidden()) {
            b->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void TfrmMessageForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Returning without calling the base class keeps QDialog from pressing its default button
    // instead of the focused one.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()); b && b->isVisible())
            b->click();
        return;
    // Returning keeps QDialog from rejecting, so a box with only Ok ignores Escape. Yes/No/Cancel
    // answers "myignore".
    case Qt::Key_Escape:
        if (property("thirdCancels").toBool())
            IgnoreBtn->click();
        else if (!CancelBtn->isHidden())
            CancelBtn->click();
        else if (!IgnoreBtn->isHidden())
            IgnoreBtn->click();
        return;
    default:
        // A button's letter alone presses it ("N" for 否(&N)), as the desktop's own boxes do.
        if (!(event->modifiers() & ~Qt::KeypadModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
            const QString accelerator = QStringLiteral("(&") + QChar(event->key()) + u')';
            for (QPushButton *b : {OkBtn, CancelBtn, IgnoreBtn})
                if (!b->isHidden() && b->text().contains(accelerator, Qt::CaseInsensitive)) {
                    b->click();
                    return;
                }
        }
        TfrmBaseForm::keyPressEvent(event);
    }
}

// With a script no modal loop runs, and every call is appended to Shown with its answer.
QString ShowMessageForm(const QString &Caption, const QString &Text, const QString &Buttons,
                        const QString &Options, const QString &Icon)
{
    TfrmMessageForm form;
    form.LayOut(Caption, Text, Buttons, Options, Icon);
    QString result = QStringLiteral("mycancel");
    if (TMessageFormScript *script = TMessageFormScript::Active()) {
        if (script->OnShow) {
            // With the result reset to 0, a window that OnShow leaves open or closes without a
            // button answers "mycancel". Answers are used up front first, and "mycancel" is given
            // once the list is empty.
            form.setResult(0);
            form.show();
            script->OnShow(form);
            if (form.isVisible())
                form.reject();
            result = form.ResultWord();
        } else if (!script->Answers.isEmpty()) {
            result = script->Answers.takeFirst();
        }
        script->Shown.append({Caption, Text, Buttons, Options, Icon, result});
        return result;
    }
    form.exec();
    return form.ResultWord();
}

void ShowMessageForm(const QString &Caption, const QString &Text, const QString &Buttons, const QString &Options,
                     const QString &Icon, QString &Result)
{
    Result = ShowMessageForm(Caption, Text, Buttons, Options, Icon);
}

// Pushes this script; the destructor pops it back to m_previous.
TMessageFormScript::TMessageFormScript(QStringList answers) : Answers(std::move(answers)), m_previous(g_script)
{
    g_script = this;
}

TMessageFormScript::~TMessageFormScript()
{
    g_script = m_previous;
}

TMessageFormScript *TMessageFormScript::Active()
{
    return g_script;
}
