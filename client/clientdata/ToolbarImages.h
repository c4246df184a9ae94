#pragma once
// The 24 x 24 toolbar images shared by the list windows, the voucher window and the print
// forms, addressed by name ("add", "delete", "print", ...).

#include <QIcon>
#include <QObject>
#include <QStringList>

class TImageList : public QObject
{
public:
    explicit TImageList(QObject *owner = nullptr);

    static constexpr int Width = 24, Height = 24;
    // The names of the images, in the order of their indexes.
    QStringList Names() const { return m_names; }
    int Count() const { return static_cast<int>(m_names.size()); }
    // -1 for a name without an image.
    int IndexOf(const QString &name) const { return static_cast<int>(m_names.indexOf(name)); }
    // An empty icon for a name without an image.
    QIcon Image(const QString &name) const;

private:
    QStringList m_names;
};
