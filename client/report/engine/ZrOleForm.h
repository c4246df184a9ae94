#pragma once
// OLE 对象: the dialog on a copy of an OLE cell's object. 插入... embeds a file, 编辑...
// opens a private copy of the object with the desktop's program for its type and takes the
// copy's changes back; 关闭 hands the object to the cell, any other way of closing drops it.

#include "ZrOleObject.h"

#include <QDialog>
#include <memory>

class QAction;
class QFileSystemWatcher;
class QPushButton;
class QTemporaryDir;

// The dialog's view of its object, drawn scaled to fit.
class TZrOleView : public QWidget
{
    Q_OBJECT
public:
    explicit TZrOleView(QWidget *parent = nullptr);
    void SetObject(const TZrOleObject *object);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TZrOleObject *m_object = nullptr;
};

class TZrOleForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrOleForm(QWidget *parent = nullptr);
    ~TZrOleForm() override;
    // The compound file of the object edited (empty for none); unchanged until an insert
    // or an edit changes the object.
    void SetStorage(const QByteArray &storage);
    QByteArray Storage() const { return m_storage; }
    const TZrOleObject &Object() const { return m_object; }
    // The private copy an edit opened, empty before one.
    QString EditCopy() const { return m_editCopy; }

    TZrOleView *OleContainer;
    QPushButton *btnInsert, *btnEdit, *btnOk;
    QAction *ItmInsertObject, *ItmObjectProp;

    // Embeds the chosen file and opens it; false when nothing was embedded.
    bool InsertObject();
    // The object's primary verb: opens the private copy with the desktop's program.
    void EditObject();
    // The private copy's bytes into the object when they changed.
    void TakeBackEdit();

private:
    void SetObject(const TZrOleObject &object);
    TZrOleObject m_object;
    QByteArray m_storage;
    std::unique_ptr<QTemporaryDir> m_folder;
    QFileSystemWatcher *m_watcher = nullptr;
    QString m_editCopy;
};
