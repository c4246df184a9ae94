#pragma once
// The form print bridge: every window's print menu hands its requests here. One request
// builds the data sets of the window (its edit values, its grids' rows, the company, the
// partner and the operator), loads the window's print style (or builds the default layout
// from the window's controls) and prints, previews, designs or restores the default style.

#include "PrintButton.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TClientDataSet;
class TStringExGrid;
class TZrDataSet;
class TZrReport;

// The per-user folder that keeps the print styles ("Report" beside WinPrint.Dat).
QString FormPrintReportFolder();
// The window's print name made into a file name: every character other than a letter, a
// digit, a Chinese character or one of "_-()" becomes "_", so that no name from a caption
// or from data can leave the folder.
QString StyleFileStem(const QString &formName);

// Field names of the printed data sets: a name of 32 GBK bytes or more becomes its first
// 29 bytes (never half a Chinese character), "~" and the grid's shortening counter.
QString ShortenFieldName(const QString &name, int &counter);
// A name already taken in the set gets "~2", "~3", ... so that equal captions keep their
// own fields.
QString UniqueFieldName(const QString &name, QStringList &taken);

// One request; always 0.
int PrintFormReport(const TFormPrintRequest &request);
// Makes PrintFormReport the bridge of every print menu.
void InstallFormPrintBridge();

class TFormPrintClass
{
public:
    explicit TFormPrintClass(const TFormPrintRequest &request);
    ~TFormPrintClass();

    void Execute();
    // The style file of the request's style number, or the window's shipped template.
    QString GetStyleFileName(bool Template) const;
    bool MakeStyleFolder() const;
    void ReadBillSettings();
    void BindDataSets(TZrReport &Report);
    // Loads the style, the template or the default layout; with Show the user designs it.
    // A style that does not load says why and offers the default layout: false when the
    // user declines it.
    bool OpenDesigner(bool Show);
    void BuildDefaultLayout();
    // One barcode cell over "商品条码打印.商品条码" on a label page.
    void BuildBarcodeLayout();

    // Controls and their captions, as the default layout reads them too.
    static bool IsPrintable(const QWidget *Control);
    // The text a value control prints (edit, combo, date, check box, value label); none for
    // any other control.
    static std::optional<QString> ControlText(const QWidget *Control);
    // The dynamic property "PrintCaption" when set, else the check box's text or the label
    // that captions the control (its buddy, or the label just left of it).
    QString GetControlCaption(const QWidget *Control) const;
    // The printed value controls of the window with their field names in "主项数据".
    std::vector<std::pair<QWidget *, QString>> MasterFields() const;
    // The field name of every printed column of a grid (by display position; empty for a
    // column that has none), in the detail set's naming.
    static QStringList GridFieldNames(const TStringExGrid &Grid);
    static QString GridDataName(const TStringExGrid &Grid);
    static int SizeNumber(const TStringExGrid &Grid, int Position);
    // A size column, or a number column whose printed rows all hold numbers: its field is
    // a number. A column holding any other text keeps its texts.
    static bool IsNumberColumn(const TStringExGrid &Grid, int Position);

    TZrReport &Report() { return *m_report; }
    QWidget *Form() const { return m_request.Form; }
    // The company's data sets ("公司信息" ...) are bound: the request came with a connection.
    bool HasCompanyInfo() const { return m_request.Connection != nullptr; }
    QString FormName() const;
    // The name of the style files: the window's name, with "条码打印" for barcode labels.
    QString StyleName() const;

private:
    // False, having said why, when the file does not load.
    bool LoadStyle(const QString &file);
    void BuildMasterDataSet();
    void BuildGridDataSet(TStringExGrid &Grid);
    void BuildInfoDataSets();
    void BindOwned(const QString &name, std::unique_ptr<TClientDataSet> dataSet);
    void Bind(const QString &name, TClientDataSet *dataSet);
    // A row of a by-name query left in "BasicProvider"; nullptr when the query refused.
    std::unique_ptr<TClientDataSet> QueryBasicInfo(const QString &kind, const QString &id);
    QString SystemValue(const QString &name);

    TFormPrintRequest m_request;
    std::unique_ptr<TZrReport> m_report;
    std::vector<std::unique_ptr<TClientDataSet>> m_ownSets;
    std::vector<std::unique_ptr<TZrDataSet>> m_views;
    bool m_showWareInfo = false;
    bool m_showWarePhoto = false;
};
