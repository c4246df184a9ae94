#pragma once
// What the template manager and the template entry share: the type grid beside the line
// grid, each filled from the server, and the switching flag that keeps a grid being rebuilt
// from loading lines. Hidden per line row: 1 type id, 2 employee tree id, 3 class id,
// 4 procedure id, 5 the line's id (the entry's own lines "1").

#include "PieceWageWindow.h"
#include "uLaborageAddWorkOrderTemplateDetail.h"

class QGroupBox;

class TTemplateWindow : public TPieceWageList
{
    Q_OBJECT
public:
    // Mode "A" every type and line (the manager), "U" those in use (the entry).
    TTemplateWindow(const QString &Mode, const QString &Caption, const QString &Title, const QStringList &TypeHeaders,
                    const QStringList &LineHeaders, const QStringList &Commands, QWidget *parent = nullptr);

    void LoadList() override { LoadTypes(0); }
    // The types, selecting the one of the id (the first when 0) and loading its lines.
    void LoadTypes(qint64 select);
    // The lines of a type, selecting the one of the line id.
    void LoadLines(qint64 typeId, qint64 select = 0);
    qint64 TypeId(int row) const;
    qint64 ChosenType() const { return TypeId(NdxGrid->currentRow()); }
    QString ChosenTypeName() const;
    bool LineRow(int row) const { return !Hidden(row, 5).toString().isEmpty(); }
    // The line of a row as the dialog takes it.
    TTemplateLine LineOf(int row) const;
    // Another row holding a line of the employee and procedure, or -1.
    int DuplicateRow(const TTemplateLine &line, int except) const;
    void ShowLine(int row, int number, const TTemplateLine &line, qint64 typeId, const QVariant &marker);

    QGroupBox *GroupBox1;
    QTableWidget *NdxGrid;

protected:
    void SelectRow(int row);
    bool m_switching = true;

private:
    QString m_mode;
};
