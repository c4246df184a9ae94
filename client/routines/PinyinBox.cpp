#include "PinyinBox.h"

#include "NumberRoutines.h"

#include <QLineEdit>

void FollowNameWithPinyin(QLineEdit *name, QLineEdit *pinyin)
{
    // setText clears isModified; only the user's own typing sets it.
    QObject::connect(name, &QLineEdit::textEdited, pinyin, [pinyin](const QString &text) {
        if (!pinyin->isModified() && !pinyin->isReadOnly())
            pinyin->setText(MakePinYinCode(text));
    });
}
