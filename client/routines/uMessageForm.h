#pragma once
// The program's own message box: buttons, icon and options named by words, the answer a word.

#include "uBaseForm.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

class TfrmMessageForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmMessageForm(QWidget *parent = nullptr);

    // Modal results of the three buttons.
    enum { mrOk = 1, mrCancel = 2, mrIgnore = 5 };

    // Sizes the window to the text and places labels, icon and buttons.
    void LayOut(const QString &caption, const QString &text, const QString &buttons, const QString &options,
                const QString &icon);
    // The answer word for the way the window was closed.
    QString ResultWord() const;

    // Size of the whole window, title bar and frame included, as the layout measures it.
    int FormWidth() const { return m_formWidth; }
    int FormHeight() const { return m_formHeight; }

    QLabel *Image1, *Image2, *Image3, *Image4;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QPushButton *OkBtn, *CancelBtn, *IgnoreBtn;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetFormSize(int width, int height);

    int m_initialFocus = 0;
    int m_formWidth = 0;
    int m_formHeight = 0;
};

// Shows the box modally and gives back "myok", "myignore" or "mycancel".
QString ShowMessageForm(const QString &Caption, const QString &Text, const QString &Buttons,
                        const QString &Options, const QString &Icon);
void ShowMessageForm(const QString &Caption, const QString &Text, const QString &Buttons, const QString &Options,
                     const QString &Icon, QString &Result);

// What one showing of the box was asked to show, and its answer.
struct TShownMessage
{
    QString Caption, Text, Buttons, Options, Icon, Result;
};

// Test seam: while one exists, ShowMessageForm runs no modal loop. It records every box;
// with OnShow set the laid-out window is shown and handed to it (it may press keys or
// buttons; a window still open afterwards counts as closed by its close box); otherwise the
// next scripted answer is given, "mycancel" when none is left.
class TMessageFormScript
{
public:
    explicit TMessageFormScript(QStringList answers = {});
    ~TMessageFormScript();
    TMessageFormScript(const TMessageFormScript &) = delete;
    TMessageFormScript &operator=(const TMessageFormScript &) = delete;

    QStringList Answers;
    std::function<void(TfrmMessageForm &)> OnShow;
    QList<TShownMessage> Shown;

    static TMessageFormScript *Active();

private:
    TMessageFormScript *m_previous;
};
