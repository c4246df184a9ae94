/*
 * The OLE object dialog and its preview. The form holds one TZrOleObject and the storage bytes it
 * came from; the view keeps a pointer to that member and repaints on each SetObject. Inserting
 * reads a file into a new object. Editing writes the object to a file in a temporary folder and
 * opens it with the desktop's program, and a file watcher pulls each saved change back through
 * TakeBackEdit. TZrOLE::StartEdit runs the dialog modally and takes the object only when its
 * storage bytes differ.
 */
#include "ZrOleForm.h"

#include "DesktopFiles.h"
#include "ZrCells.h"
#include "ZrKit.h"
#include "ZrPickers.h"
#include "ZrVariant.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A file name for the private copy: the object's name without folders or characters a
// name cannot hold, with the type's suffix when it has none.
QString CopyName(const TZrOleObject &object)
{
    // Example: "C:\docs\a:b" keeps "a:b" after the folder parts, becomes "a_b" and, for type
    // application/pdf, "a_b.pdf".
    QString name = object.Name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.replace(QRegularExpression(QStringLiteral("[:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("对象"));
    const QString suffix = QMimeDatabase().mimeTypeForName(object.Type).preferredSuffix();
    if (QFileInfo(name).suffix().isEmpty() && !suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return name;
}

} // namespace

TZrOleView::TZrOleView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OleContainer"));
    setMinimumSize(260, 200);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void TZrOleView::SetObject(const TZrOleObject *object)
{
    m_object = object;
    update();
}

void TZrOleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_object || !m_object->HasContent())
        return;
    const QRect room = rect().adjusted(4, 4, -4, -4);
    // Shrunk to fit, never enlarged.
    QSize size = m_object->Extent();
    // Example: an 800 x 600 object in a 252 x 192 room is scaled to 252 x 189 and placed one pixel
    // below the room's top.
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room.size(), Qt::KeepAspectRatio);
    m_object->Draw(painter, QRect(room.left() + (room.width() - size.width()) / 2,
                                  room.top() + (room.height() - size.height()) / 2, size.width(), size.height()));
}

TZrOleForm::TZrOleForm(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrOleForm"));
    setWindowTitle(QStringLiteral("OLE 对象"));
    auto *layout = new QHBoxLayout(this);
    OleContainer = new TZrOleView(this);
    // The two actions added below make up the view's context menu, and each does what its button
    // does.
    OleContainer->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(OleContainer, 1);
    auto *buttons = new QVBoxLayout;
    btnInsert = ZrNamedButton(QStringLiteral("插入..."), "btnInsert", this);
    btnEdit = ZrNamedButton(QStringLiteral("编辑..."), "btnEdit", this);
    btnOk = ZrNamedButton(QStringLiteral("关闭"), "btnOk", this);
    buttons->addWidget(btnInsert);
    buttons->addWidget(btnEdit);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    ItmInsertObject = new QAction(QStringLiteral("插入对象..."), this);
    ItmInsertObject->setObjectName(QStringLiteral("ItmInsertObject"));
    ItmObjectProp = new QAction(QStringLiteral("对象属性..."), this);
    ItmObjectProp->setObjectName(QStringLiteral("ItmObjectProp"));
    OleContainer->addAction(ItmInsertObject);
    OleContainer->addAction(ItmObjectProp);

    connect(btnInsert, &QPushButton::clicked, this, &TZrOleForm::InsertObject);
    connect(ItmInsertObject, &QAction::triggered, this, &TZrOleForm::InsertObject);
    connect(btnEdit, &QPushButton::clicked, this, &TZrOleForm::EditObject);
    connect(ItmObjectProp, &QAction::triggered, this, &TZrOleForm::EditObject);
    // The copy's last saved bytes are taken back before accepting, in case the watcher has not
    // reported them yet.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        TakeBackEdit();
        accept();
    });
}

TZrOleForm::~TZrOleForm() = default;

void TZrOleForm::SetStorage(const QByteArray &storage)
{
    m_storage = storage;
    // m_storage keeps the given bytes, so Storage() equals them until an insert or an edit calls
    // SetObject. A compound file that does not read gives an object without content.
    m_object = storage.isEmpty() ? TZrOleObject() : TZrOleObject::FromStorage(storage);
    OleContainer->SetObject(&m_object);
}

void TZrOleForm::SetObject(const TZrOleObject &object)
{
    m_object = object;
    // Any new object is written out again, so Storage() then differs from the cell's bytes.
    m_storage = object.Storage();
    OleContainer->SetObject(&m_object);
}

bool TZrOleForm::InsertObject()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("插入对象"), QString(),
                                                      QStringLiteral("所有文件 (*.*)"));
    if (file.isEmpty())
        return false;
    TZrOleObject inserted;
    {
        // The cursor is restored on both paths before any warning is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            inserted = TZrOleObject::FromFile(file);
        } catch (const EZrError &error) {
            QApplication::restoreOverrideCursor();
            ZrShowWarning(error.Message);
            return false;
        }
        QApplication::restoreOverrideCursor();
    }
    // A new object: an edit of the one before is over.
    if (m_watcher)
        m_watcher->deleteLater();
    m_watcher = nullptr;
    m_editCopy.clear();
    SetObject(inserted);
    EditObject();
    return true;
}

void TZrOleForm::EditObject()
{
    // An object without content but with storage came from a compound file this dialog cannot
    // read; with empty storage nothing happens.
    if (!m_object.HasContent()) {
        if (!m_storage.isEmpty())
            ZrShowWarning(QStringLiteral("这个对象不是本系统嵌入的文件，不能编辑。"));
        return;
    }
    // The copy is written once per object, so later edits reopen the same file with the changes
    // already saved into it.
    if (m_editCopy.isEmpty()) {
        // A folder of this dialog only: nobody else reads or swaps the copy.
        if (!m_folder)
            m_folder = std::make_unique<QTemporaryDir>();
        const QString path = QDir(m_folder->path()).filePath(CopyName(m_object));
        QFile copy(path);
        if (!m_folder->isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(m_object.Data) != m_object.Data.size()) {
            ZrShowWarning(QStringLiteral("无法写出对象的副本%1。").arg(path));
            return;
        }
        copy.close();
        m_editCopy = path;
        m_watcher = new QFileSystemWatcher(QStringList{path}, this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            TakeBackEdit();
            // Programs that save by replacing the file end the watch: watch the new one.
            if (m_watcher && !m_watcher->files().contains(m_editCopy) && QFileInfo::exists(m_editCopy))
                m_watcher->addPath(m_editCopy);
        });
    }
    QString error;
    if (!OpenWithDesktop(m_editCopy, &error))
        ZrShowWarning(error);
}

void TZrOleForm::TakeBackEdit()
{
    if (m_editCopy.isEmpty())
        return;
    QFile copy(m_editCopy);
    // A copy that cannot be opened is passed over, and the next change signal tries again.
    if (!copy.open(QIODevice::ReadOnly))
        return;
    const QByteArray edited = copy.readAll();
    // An empty copy is ignored rather than emptying the object, and bytes equal to the object's
    // leave both the object and its storage untouched.
    if (edited.isEmpty() || edited == m_object.Data)
        return;
    TZrOleObject changed;
    // Only the bytes change; the name and type stay, and SetObject writes the storage anew.
    changed.Name = m_object.Name;
    changed.Type = m_object.Type;
    changed.Data = edited;
    SetObject(changed);
}

void TZrOLE::StartEdit()
{
    TZrOleForm form;
    form.SetStorage(ObjectData);
    if (form.exec() != QDialog::Accepted)
        return;
    // An object left as it was keeps its block's bytes.
    if (form.Storage() != ObjectData)
        SetObject(form.Object());
}
