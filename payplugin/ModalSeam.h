#pragma once
// Every modal window of the plug-in goes through here, so that a test can drive it.
//
// With KELPAY_TEST_SCRIPT naming a UTF-8 file, each modal window that asks for something
// (the pay-code dialog, the settings dialog, input boxes) takes the next line of that file
// as its answer, acted out on the real window; an exhausted script cancels. Message boxes
// are then not shown. With KELPAY_TEST_TRANSCRIPT naming a file, every window opened,
// message shown and wait message is appended there as "kind<TAB>text".

#include <QString>

#include <functional>

class QDialog;

namespace ModalSeam {
bool Active();
void Record(const QString &kind, const QString &text);
}

// A message box with an OK button.
void ShowPayMessage(const QString &title, const QString &text);
// An input box; false when cancelled. secret hides what is typed.
bool AskText(const QString &caption, const QString &prompt, QString *answer, bool secret = false);
// Runs the dialog modally; under a script, `act` is called once the dialog runs, with the
// script's next line, and is to perform it on the dialog's controls.
int ExecDialog(QDialog &dialog, const std::function<void(const QString &answer)> &act);
