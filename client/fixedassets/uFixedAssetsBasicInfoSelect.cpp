/*
 * A modal picker built on the basic-info list window. The constructor turns the toolbar into
 * choosing mode. LoadRows fills the grid: kind 'N' uses its own query of cards, and every other
 * kind uses the base list. tbSelectClick, which Enter on the grid also reaches, copies the current
 * row into Chosen and accepts. SelectFixBasicInfo runs the dialog and reports whether a row was
 * taken.
 */
#include "uFixedAssetsBasicInfoSelect.h"

#include "ClientDataSet.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

TfrmFixSelectBasicInfo::TfrmFixSelectBasicInfo(QChar Kind, int Filter, QWidget *parent)
    : TfrmFixBasic(0, Kind, parent), cdsDep(new TClientDataSet(this))
{
    setWindowTitle(QStringLiteral("基本信息【固定资产】"));
    cdsDep->ProviderName = QStringLiteral("QueryProvider2");
    cdsDep->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    // Filter matters only for kind 'A'; every other kind is given -1.
    m_ntypeShown = Kind == u'A' ? Filter : -1;
    tbSelect->show();
    // Cards (kind 'N') can only be picked here, so adding and editing are hidden for them.
    tbAdd->setVisible(Kind != u'N');
    tbEdit->setVisible(Kind != u'N');
    tbDel->hide();
    // The base window's own Exit handler is removed so that Exit only rejects the dialog; Chosen
    // stays empty and SelectFixBasicInfo returns false.
    disconnect(tbExit, nullptr, this, nullptr);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(tbSelect, &QToolButton::clicked, this, &TfrmFixSelectBasicInfo::tbSelectClick);
}

void TfrmFixSelectBasicInfo::LoadRows()
{
    if (m_kind != u'N') {
        TfrmFixBasic::LoadRows();
        return;
    }
    // The grid is reset before the query, so a failed query still leaves an empty grid, and
    // FinishRows runs in both cases.
    StartRows(0);
    if (OpenSqlIntoDataSet(QStringLiteral("SELECT BillID, CodeName, LongName FROM AAAAAID WHERE Deleted <> 1 AND IsBaseInfo = 0 "
                                          "ORDER BY BillID"),
                           cdsDep)) {
        StartRows(cdsDep->RecordCount());
        // m_rows advances with the cursor. The shown row number is m_rows + 1, and the card's
        // BillID rides in column 0 under Qt::UserRole, where RowIndexId reads it back.
        for (cdsDep->First(); !cdsDep->Eof(); cdsDep->Next(), ++m_rows) {
            auto *number = new QTableWidgetItem(QString::number(m_rows + 1));
            number->setData(Qt::UserRole, cdsDep->FieldByName(QStringLiteral("BillID")).AsLargeInt());
            MainGrid->setItem(m_rows, 0, number);
            MainGrid->setItem(m_rows, 1, new QTableWidgetItem(cdsDep->FieldByName(QStringLiteral("CodeName")).AsString().trimmed()));
            MainGrid->setItem(m_rows, 2, new QTableWidgetItem(cdsDep->FieldByName(QStringLiteral("LongName")).AsString().trimmed()));
        }
    }
    FinishRows();
}

void TfrmFixSelectBasicInfo::GridEnter()
{
    if (tbSelect->isEnabled())
        tbSelectClick();
}

// A way of addition without its subject cannot be chosen: the addition posts against it.
void TfrmFixSelectBasicInfo::tbSelectClick()
{
    const int row = MainGrid->currentRow();
    const qint64 id = RowIndexId(row);
    // An id of 0 marks a blank row past the records, so nothing is chosen.
    if (!tbSelect->isEnabled() || id == 0)
        return;
    // Only ways of addition (kind 'A' rows of NType 0) need a subject; a blank or all-space
    // subject refuses the choice.
    if (m_kind == u'A' && RowNType(row) == 0 && RowSubjectId(row).trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("此增加方式没有设置对应科目，不能选择！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    Chosen.SelfID = QString::number(id);
    // For cards, column 1 holds the code and column 2 the name. For other kinds the name sits in
    // column 1 and CodeName stays empty.
    Chosen.CodeName = m_kind == u'N' ? Cell(row, 1) : QString();
    Chosen.LongName = m_kind == u'N' ? Cell(row, 2) : Cell(row, 1);
    accept();
}

bool SelectFixBasicInfo(QChar Kind, int Filter, TAccBase &Result, QWidget *parent)
{
    TfrmFixSelectBasicInfo picker(Kind, Filter, parent);
    picker.LoadRows();
    picker.exec();
    // Chosen is copied even after a cancel; its empty SelfID then makes the result false.
    Result = picker.Chosen;
    return !Result.SelfID.isEmpty();
}
