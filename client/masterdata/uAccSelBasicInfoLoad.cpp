// The picker's lists: which request fetches the rows of a kind and match mode, the direct
// match, the path to a parent the caller names (from the server's chain of its parents, not
// the whole table), the cash-and-bank view and the entry point.

#include "uAccSelBasicInfo.h"

#include "KnownIds.h"
#include "PickerKinds.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Builds a condition that matches the id itself and every row whose SelfID begins with it; for
// example, an id 0001 matches 0001 and 00010002.
QString SubtreeTest(const QString &id)
{
    return QStringLiteral("left(SelfID,len(%1))=%1").arg(SqlLiteral(id));
}

// An unknown parent or a broken chain of parents ends the picker with a word to the operator.
struct EUnknownParent {
    // The id of the parent that could not be found; SelectBasicInfo puts it in the message to the
    // operator.
    QString ID;
};

} // namespace

// Lists the rows under CurrentParent. Unit kinds go through PrepareBasicInfoPick with UnitOption,
// and every other kind goes through PrepareBasicInfoList at class-level scope. Extra is sent only
// for kind 'E'. The result code is not checked, and the data set is opened either way.
void TfrmSelectBasicInfo::ListClassLevel()
{
    TClientDataSet *ds = Sele();
    ds->Close();
    // With no Key nothing is requested and the selection data set stays closed.
    if (Key.isEmpty())
        return;
    int result = 0;
    const QString op = DataModule1->GetOperatorID();
    if (IsUnitKind())
        DataModule1->GetAppServer().PrepareBasicInfoPick(QString(Kind), CurrentParent, UnitOption, result, op);
    else
        DataModule1->GetAppServer().PrepareBasicInfoList({.ParentOrCode = CurrentParent,
                                                          .Extra = Kind == u'E' ? Extra : QString(),
                                                          .Kind = QString(Kind),
                                                          .Scope = BasicInfoListQuery::kClassLevel,
                                                          .OperatorID = op},
                                                         result);
    ds->Open();
    // Tells FilterAsTyped that the grid already shows the class level, so clearing the filter text
    // does not reload it again.
    FilterShown = false;
}

// The search of the match mode ('1' code, '2' full name), or of the filter bar (no extra).
static void Search(TfrmSelectBasicInfo &w, QChar Mode, const QString &Text, bool WithExtra)
{
    int result = 0;
    // Mode '1' sends the text as the code with an empty name part, and any other mode does the
    // reverse; for example, mode '2' with 现金 sends it as NamePart. Extra goes along only for a
    // code search with WithExtra on kind 'E'.
    const bool byCode = Mode == u'1';
    DataModule1->GetAppServer().PrepareBasicInfoList({.ParentOrCode = byCode ? Text : QString(),
                                                      .NamePart = byCode ? QString() : Text,
                                                      .Extra = byCode && WithExtra && w.Kind == u'E' ? w.Extra : QString(),
                                                      .Kind = w.Key,
                                                      .Scope = w.UnitOption,
                                                      .OperatorID = DataModule1->GetOperatorID()},
                                                     result);
    // Opens without closing first, so callers close TSeleDataSet before calling, as LoadData and
    // RunFilter do.
    DataModule1->TSeleDataSet->Open();
}

// A friend of the window, so these helpers can reach its private members directly.
struct PickerQueries {
    // Asks the server for rows matching Filter under RootParent in the match mode. Only exactly
    // one match becomes the result: it sets Chosen and replaces ResultArray with that single
    // record. With zero or several matches it returns false, and the data set stays closed for the
    // caller's listing.
    static bool TryDirectMatch(TfrmSelectBasicInfo &w)
    {
        TClientDataSet *ds = DataModule1->TSeleDataSet;
        ds->Close();
        int matches = 0;   // the match answers with the number of rows it found
        DataModule1->GetAppServer().PrepareBasicInfoMatch(w.Key, QString(w.MatchMode), w.Filter, w.RootParent, matches,
                                                          DataModule1->GetOperatorID());
        if (matches != 1)
            return false;
        w.Chosen = true;
        ds->Open();
        TAccBase record;
        SetAccBaseTexts(record, ds->FieldByName(QStringLiteral("CodeName")).AsString(),
                        ds->FieldByName(QStringLiteral("LongName")).AsString(),
                        ds->FieldByName(QStringLiteral("SelfID")).AsString().trimmed());
        record.IndexID = ds->FieldByName(QStringLiteral("IndexID")).AsInteger();
        // prepPrice is copied only for unit kinds, and only when the data set has that field.
        if (w.IsUnitKind())
            if (const TField *price = ds->FindField(QStringLiteral("prepPrice")))
                record.prepPrice = price->AsInteger();
        w.ResultArray = {record};
        return true;
    }

    // The path to the caller's parent from the chain the server answers: the parent's row
    // first, then each of its parents upward.
    static void RebuildPath(TfrmSelectBasicInfo &w, const QString &ID)
    {
        TClientDataSet *ds = DataModule1->TSeleDataSet;
        const auto selfID = [ds] { return ds->FieldByName(QStringLiteral("SelfID")).AsString().trimmed(); };
        ds->First();
        if (ds->Eof() || selfID() != ID)
            throw EUnknownParent{ID};
        const int level = std::clamp(ds->FieldByName(QStringLiteral("NodeIndex")).AsInteger(), 0, 11);
        w.Path[level] = ID;
        for (int i = level - 1; i > 0; --i) {
            // ParentID is read before Next because it belongs to the current row, and the next row
            // must be that parent.
            const QString parent = ds->FieldByName(QStringLiteral("ParentID")).AsString().trimmed();
            ds->Next();
            if (ds->Eof() || selfID() != parent)
                throw EUnknownParent{parent};
            w.Path[i] = parent;
        }
        w.Path[0] = knownid::kTreeRoot;
        w.Level = level;
        w.LastClass = ID;
    }

    // Lists the undeleted rows in the cash or bank subtrees. If that comes back empty, it asks
    // once more with the same condition and treats MatchMode as '0' afterwards. It then copies the
    // cash and bank rows themselves into CashRows[0] and [1], clears slots 2 and 3, and puts the
    // window at level 0.
    static void LoadCashAndBank(TfrmSelectBasicInfo &w)
    {
        w.lblCaption->setText(QStringLiteral("请选择现金银行科目："));
        const QString text = QStringLiteral("AAAAAGE where [deleted]<>1 and SelfID<>'00000' and (%1 or %2)")
                                 .arg(SubtreeTest(w.CashID), SubtreeTest(w.BankID));
        TClientDataSet *ds = DataModule1->TSeleDataSet;
        int result = 0;
        DataModule1->GetAppServer().PrepareBasicInfoByWhere(text, DataModule1->GetOperatorID(), result);
        ds->Open();
        if (ds->IsEmpty()) {
            ds->Close();
            DataModule1->GetAppServer().PrepareBasicInfoByWhere(text, DataModule1->GetOperatorID(), result);
            ds->Open();
            w.MatchMode = '0';
        }
        const QString ids[2] = {w.CashID, w.BankID};
        for (int i = 0; i < 2; ++i) {
            TfrmSelectBasicInfo::TCashRecord &row = w.CashRows[i];
            row = {};
            // A row is filled only for a non-empty id located in the data set while MatchMode is
            // '0'; in every other case it stays empty.
            if (!ids[i].isEmpty() && w.MatchMode == u'0' && ds->Locate(QStringLiteral("SelfID"), ids[i]))
                row = {ds->FieldByName(QStringLiteral("CodeName")).AsString(),
                       ds->FieldByName(QStringLiteral("LongName")).AsString(), ids[i],
                       ds->FieldByName(QStringLiteral("NodeSum")).AsInteger()};
        }
        w.CashRows[2] = w.CashRows[3] = {};
        w.Level = 0;
        w.CurrentParent = QStringLiteral("00001");
        w.LastClass = knownid::kTreeRoot;
        w.Path[0] = knownid::kTreeRoot;
    }
};

// Picks the listing for the kind and match mode, and returns true at once for a direct match
// without showing the window. Kind 'A' lists the subject tree, or the cash-and-bank view when
// RootParent is the bank id. Other kinds with a match mode search by Filter. Without a match mode
// the list opens at the caller's parent or at the remembered position. After the listing it sets
// up the toolbar, runs the dialog and collects the result.
bool TfrmSelectBasicInfo::LoadData()
{
    TClientDataSet *ds = Sele();
    ds->Close();
    if (Kind == u'A') {
        CashID = AccountSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID")).trimmed();
        BankID = AccountSubjectID(QStringLiteral("ACCOUNT_CASH_BANK_ID")).trimmed();
        if (MatchMode != u'0' && PickerQueries::TryDirectMatch(*this))
            return true;
        ComboBox2->setVisible(false);
        edtFiltrate->setVisible(false);
        lblCaption->setVisible(true);
        // An empty BankID never opens the cash-and-bank view.
        if (!BankID.isEmpty() && RootParent == BankID) {
            PickerQueries::LoadCashAndBank(*this);
        } else {
            Level = 0;
            CurrentParent = LastClass = Path[0] = knownid::kTreeRoot;
            ListClassLevel();
            lblCaption->setText(QStringLiteral("请选择会计科目："));
        }
    } else if (!Key.isEmpty() && MatchMode != u'0') {
        if (PickerQueries::TryDirectMatch(*this))
            return true;
        ds->Close();
        Search(*this, MatchMode, Filter, true);
        ComboBox2->setCurrentIndex(MatchMode == u'1' ? 0 : 1);
        edtFiltrate->setText(Filter);
        // A blank filter drops back to the class level even when the search found rows.
        if (ds->IsEmpty() || Filter.trimmed().isEmpty()) {
            PlainList = true;
            ds->Close();
            // RestorePosition runs first, so ListClassLevel lists under whatever CurrentParent it
            // leaves.
            RestorePosition();
            ListClassLevel();
        }
    } else if (!Key.isEmpty()) {
        ComboBox2->setCurrentIndex(0);
        edtFiltrate->clear();
        if (CurrentParent != knownid::kTreeRoot) {
            if (IsUnitKind())
                Key = QStringLiteral("AAAAABY");
            int result = 0;
            DataModule1->GetAppServer().PrepareBasicInfoParents(Key, CurrentParent, result,
                                                                DataModule1->GetOperatorID());
            ds->Open();
            // A missing or broken chain throws EUnknownParent out of LoadData; SelectBasicInfo
            // catches it and shows the message.
            PickerQueries::RebuildPath(*this, CurrentParent);
            ds->Close();
            ListClassLevel();
        } else {
            PlainList = true;
            RestorePosition();
            ListClassLevel();
        }
    }
    FillGrid();
    // The add button also shows for a kind with no PickerKind entry.
    tbAdd->setVisible(!PickerKind(Kind) || PickerKind(Kind)->AddRight != kAddHidden);
    tbAll->setVisible(Flags & (pickAll | pickAll2));
    tbClass->setVisible(Flags & pickClass);
    MainGrid->LoadColSetup();
    // A dialog closed without acceptance still collects the result when Chosen was set during
    // exec. The return value is Chosen, not the dialog result.
    if (exec() != QDialog::Accepted && !Chosen)
        return false;
    CollectResult();
    Sele()->Close();
    return Chosen;
}

// The add button is disabled before the combo check, so it stays off even when no search runs.
// Focus moves to row 1 only when that row's column 2 has text.
void TfrmSelectBasicInfo::edtFiltrateButtonClick()
{
    AddDisabled = true;
    tbAdd->setEnabled(false);
    if (ComboBox2->currentIndex() < 0)
        return;
    RunFilter(edtFiltrate->text());
    if (!MainGrid->Cells(2, 1).isEmpty()) {
        MainGrid->setFocus();
        MainGrid->SetRow(1);
    }
}

// Clearing the text reloads only after a filtered view. Here the text is trimmed, whereas the
// button click passes it untrimmed.
void TfrmSelectBasicInfo::FilterAsTyped()
{
    const QString text = edtFiltrate->text().trimmed();
    if (!text.isEmpty()) {
        RunFilter(text);
        MainGrid->SetRow(1);
    } else if (FilterShown) {
        ListClassLevel();
        FillGrid();
        MainGrid->SetRow(1);
    }
}

// A search is by name when the combo is on full name, or when any character is above 0x7F. For
// example, zj searches by code and initials, while 现金 searches by name even with the combo set to
// code.
void TfrmSelectBasicInfo::RunFilter(const QString &Text)
{
    AddDisabled = true;
    tbAdd->setEnabled(false);
    Sele()->Close();
    Sele()->SetFiltered(false);
    // Codes and pinyin initials are plain letters and digits: a Chinese text is a name.
    const bool byName = ComboBox2->currentIndex() == 1
                        || std::any_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    Search(*this, byName ? QChar('2') : QChar('1'), Text, false);
    FillGrid();
    // Lets FilterAsTyped return to the class level once the text is cleared.
    FilterShown = true;
}

// Subjects with pickSubjectTree, or without a parent code, go to SelectSubject with a one-element
// Result; other cases open the picker. A third nested picker is refused. Result is replaced only
// on success. An unknown parent shows a message and returns false. Any other exception closes the
// data set, restores the cursor and propagates. Value is ignored.
bool SelectBasicInfo(QChar SubjectRestriction, QChar Kind, QChar MatchMode, const QString &Filter,
                     const QString &ParentCode, const QString &Extra, unsigned Flags, TAccBaseArray &Result, int Value)
{
    Q_UNUSED(Value);
    if (Kind == u'A' && ((Flags & pickSubjectTree) || ParentCode.isEmpty())) {
        Result.resize(1);
        return SelectSubject(SubjectRestriction, Filter, MatchMode, Result[0], Flags & pickClass);
    }
    if (TfrmSelectBasicInfo::OpenWindows() >= 2)
        return false;   // two pickers at most: the outer one and the one its card opened
    // The form lives on the stack and is freed when the function returns.
    TfrmSelectBasicInfo form(QApplication::activeWindow());
    bool chosen = false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (form.Inidata(Kind, MatchMode, Filter, ParentCode, Extra, Flags) && form.LoadData()) {
            Result = form.ResultArray;
            chosen = form.Chosen;
        }
    } catch (const EUnknownParent &unknown) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("找不到上级分类：%1").arg(unknown.ID),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        chosen = false;
    } catch (...) {
        DataModule1->TSeleDataSet->Close();
        QApplication::restoreOverrideCursor();
        throw;
    }
    // The normal path and the unknown-parent path both arrive here; the rethrow path has already
    // done these two steps itself.
    DataModule1->TSeleDataSet->Close();
    QApplication::restoreOverrideCursor();
    return chosen;
}
