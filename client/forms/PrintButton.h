#pragma once
// The print menu every window places on itself: print, preview, style design, restore the
// default style, and the choice among the window's numbered print styles, kept in
// "WinPrint.Dat". Requests go to the form print bridge through RunFormPrint.

#include "PrintStyleFile.h"

#include <QMenu>
#include <QPointer>
#include <functional>

class TClientDataSet;
class TSocketConnection;

// The print context a window hands to its menu.
struct TPrintIDInfo
{
    QString UnitID;
    QString OperatorID;
    int ID1 = 0, ID2 = 0, ID3 = 0, ID4 = 0;
    QString OperatorName;
    QString WareList;
};

// A named data set of the window for the print bridge.
struct TPrintDataSet
{
    QString Name;
    TClientDataSet *DataSet = nullptr;
};

// What the window prints: a document with lines, a list or report (every window's default),
// a record card, or barcode labels (its own styles, named with "条码打印").
enum TFormMode : quint8 { fmBill, fmQuery, fmInfo, fmBarCode };

// One request to the bridge: mode 0 print, 1 preview, 2 design, 3 restore the default style,
// 4 print to a PDF file.
struct TFormPrintRequest
{
    QWidget *Form = nullptr;
    int Mode = 0;
    int StyleIndex = 0;
    QList<TPrintDataSet> DataSets;
    TPrintIDInfo PrintIDInfo;
    TSocketConnection *Connection = nullptr;
    TFormMode FormMode = fmQuery;
};

// The report engine installs the bridge; until it does, the print items stay disabled.
using TFormPrintBridge = std::function<void(const TFormPrintRequest &)>;
void SetFormPrintBridge(TFormPrintBridge bridge);
bool FormPrintAvailable();
// Hands the request to the bridge; nothing without one.
void RunFormPrint(const TFormPrintRequest &request);
// A window's print item or button: enabled while the bridge is installed, otherwise disabled
// with the tip that says why.
void ShowPrintAvailability(QAction *item);
void ShowPrintAvailability(QWidget *button);


// A window's print name: the caption trimmed and cut before its first "【".
QString FormPrintSection(const QString &caption);

class TPrintPopupMenu : public QMenu
{
    Q_OBJECT
public:
    // The owner control: the window (or control) that owns the menu.
    explicit TPrintPopupMenu(QWidget *owner);

    TSocketConnection *SotcketConnet = nullptr;
    TFormMode FormMode = fmQuery;
    QList<TPrintDataSet> PrintDataSets;
    int StyleIndex = 0;
    bool SelectAfterPrint = false;

    const TPrintIDInfo &PrintIDInfo() const { return m_printIDInfo; }
    void SetPrintIDInfo(const TPrintIDInfo &info) { m_printIDInfo = info; }

    // Asked before every request with CanPrint False; it must set it True to go on.
    std::function<void(TPrintPopupMenu &sender, bool &CanPrint)> OnBeforePrint;
    // Told after a request (always with True).
    std::function<void(TPrintPopupMenu &sender, bool SucceePrint)> OnAfterPrint;

    QAction *MenuPrint, *MenuPreview, *MenuPdf, *MenuDesign, *MenuResume;
    QMenu *MenuSelect;

    // The click of every item; nullptr prints at once with the stored style.
    void MenuClick(QAction *sender);
    // Lists the window's styles under MenuSelect and reloads StyleIndex.
    void RebuildMenu();
    // Marks a chosen style and stores it; False when the click ends there.
    bool SelectStyleItem(QAction *sender);
    void ReadSelectAfterPrint();

    // The window the menu belongs to and its print name.
    QWidget *OwnerForm() const;
    QString Section() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RunBridge(int mode);
    // Print items are usable only once the report engine has installed its bridge.
    void UpdatePrintItems();

    QPointer<QWidget> m_owner;
    TPrintIDInfo m_printIDInfo;
};
