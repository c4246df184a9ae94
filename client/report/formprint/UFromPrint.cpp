/*
 * Turns what a window shows into report data sets and then runs one report over them. Execute
 * reads the bill settings and makes sure the style folder exists. In mode 3 it removes the saved
 * style first. It then binds the data sets: a one-record master set built from the captioned
 * controls, company, unit and staff sets fetched over the connection, one detail set per printable
 * named grid, and the sets the caller passes in. OpenDesigner loads the saved style or the
 * template, or builds a default or barcode layout, and the mode then chooses design, preview, PDF
 * or print. The object keeps the data sets it builds, and the views over them, for as long as the
 * report points at them.
 */
#include "UFromPrint.h"

#include "ClientDataSet.h"
#include "DataFields.h"
#include "GbkText.h"
#include "IVornServerAllDisp.h"
#include "IniFile.h"
#include "SocketConnection.h"
#include "StringExGrid.h"
#include "ZrDataSet.h"
#include "ZrDesignel.h"
#include "ZrKit.h"
#include "ZrPrinter.h"
#include "ZrReportClass.h"
#include "uMessageForm.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Data-set names for the one-record set of window controls and the fallback name for a grid's
// rows.
const QString kMasterData = QStringLiteral("主项数据");
const QString kDetailData = QStringLiteral("明细数据");
// A field name of 32 or more GBK bytes is cut to its first 29 bytes, followed by '~' and a running
// counter.
constexpr int kFieldByteLimit = 32;
constexpr int kShortenedBytes = 29;

// A widget without a "Tag" property reads as 0 here, because toInt on an invalid variant gives 0.
int TagOf(const QObject *o) { return o->property("Tag").toInt(); }

// Controls with these tags print even when they, or a parent, are hidden or carry a keep-out tag.
bool IsAlwaysPrinted(int tag) { return tag == 102 || tag == 112 || tag == 113; }
// A label with one of these tags is printed as a value, not only used as another control's
// caption.
bool IsValueLabelTag(int tag) { return tag == 88 || tag == 113; }
// Any tag from 99 up to 999, on the control or on any parent up to the window, keeps the control
// out of the print.
bool TagKeepsOut(int tag) { return tag >= 99 && tag < 1000; }

// dpInteger is left out here; IsBlankGridCell tests it separately, so integer columns count as
// blank when zero but are not forced to be numeric.
bool IsNumberKind(TDataTypePro kind) { return kind == dpDecimal || kind == dpPrice || kind == dpCurrency; }

bool IsMemoName(const QString &name)
{
    // Grid fields whose names contain these words become memo fields instead of 256-character
    // strings.
    return name.contains(QStringLiteral("序列号")) || name.contains(QStringLiteral("电子监管码"));
}

// A cell's text as a number: plain digits with an optional sign, point and group commas.
std::optional<double> CellNumber(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// A nullopt result means the widget carries no printable value, and MasterFields uses that to skip
// it.
std::optional<QString> TFormPrintClass::ControlText(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w)) {
        // The editor inside a combo or spin box prints through its owner.
        const QWidget *p = w->parentWidget();
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return std::nullopt;
        return static_cast<const QLineEdit *>(w)->text();
    }
    // QDateTimeEdit is tested before QAbstractSpinBox because it derives from it. Only the date
    // part prints; any time is dropped.
    if (auto *date = qobject_cast<const QDateTimeEdit *>(w))
        return date->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    // An unchecked box prints a full-width space, not an empty string.
    if (auto *check = qobject_cast<const QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("√") : QStringLiteral("　");
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->toPlainText();
    // Labels without a value tag fall through to nullopt, so they serve only as captions for other
    // controls.
    if (auto *label = qobject_cast<const QLabel *>(w); label && IsValueLabelTag(TagOf(w)))
        return label->text();
    return std::nullopt;
}

namespace {

// Removes mnemonic ampersands but keeps escaped ones. "\x01" holds each "&&" during the removal,
// so "Save && &Exit" becomes "Save & Exit".
QString PlainLabelText(const QLabel *label)
{
    QString text = label->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Keeps ASCII letters and digits, CJK ideographs (the basic block and Extension A), '_', '-' and
// parentheses. Every other character is replaced with '_' in style file names.
bool IsStyleNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0x3400 && u <= 0x4DBF) || u == '_' || u == '-' || u == '(' || u == ')';
}

} // namespace

// The styles sit in a "Report" folder beside the print settings file.
QString FormPrintReportFolder()
{
    return QFileInfo(WinPrintFileName()).absoluteDir().filePath(QStringLiteral("Report"));
}

// Example: "In/Out: A" becomes "In_Out__A". An empty name becomes "_", so a file name never starts
// directly with its suffix.
QString StyleFileStem(const QString &formName)
{
    QString stem = formName;
    for (QChar &c : stem)
        if (!IsStyleNameChar(c))
            c = QLatin1Char('_');
    return stem.isEmpty() ? QStringLiteral("_") : stem;
}

// The counter is shared by all names of one grid, so two long names with the same 29-byte start
// still get different suffixes ("~1" and "~2").
QString ShortenFieldName(const QString &name, int &counter)
{
    if (GbkLength(name) < kFieldByteLimit)
        return name;
    return GbkLeft(name, kShortenedBytes) + QLatin1Char('~') + QString::number(++counter);
}

// The comparison ignores case. The first use keeps the name, later ones become "Name~2", "Name~3"
// and so on, skipping any already taken. The result is added to taken so later calls see it.
QString UniqueFieldName(const QString &name, QStringList &taken)
{
    QString unique = name;
    for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n)
        unique = name + QLatin1Char('~') + QString::number(n);
    taken << unique;
    return unique;
}

// Always returns 0. Everything the user sees happens inside Execute.
int PrintFormReport(const TFormPrintRequest &request)
{
    TFormPrintClass print(request);
    print.Execute();
    return 0;
}

void InstallFormPrintBridge()
{
    // The lambda drops PrintFormReport's result, so callers of the bridge get nothing back.
    SetFormPrintBridge([](const TFormPrintRequest &request) { PrintFormReport(request); });
}

// The report is created empty. Data sets and a layout are only attached once Execute runs.
TFormPrintClass::TFormPrintClass(const TFormPrintRequest &request)
    : m_request(request), m_report(std::make_unique<TZrReport>())
{
}

TFormPrintClass::~TFormPrintClass()
{
    // The report lets go of the bindings before the data sets go.
    m_report.reset();
}

// With no window the section name is built from an empty title.
QString TFormPrintClass::FormName() const
{
    return FormPrintSection(Form() ? Form()->windowTitle() : QString());
}

QString TFormPrintClass::StyleName() const
{
    // Barcode mode gets its own style name, so label layouts and sheet layouts are saved in
    // separate files.
    return m_request.FormMode == fmBarCode ? FormName() + QStringLiteral("条码打印") : FormName();
}

// Example: style name "Sales" with StyleIndex 2 gives Report/Sales(2).ZPT, and the template form
// gives the "(模板)" suffix instead of the index.
QString TFormPrintClass::GetStyleFileName(bool Template) const
{
    const QString suffix = Template ? QStringLiteral("(模板).ZPT") : QStringLiteral("(%1).ZPT").arg(m_request.StyleIndex);
    return QDir(FormPrintReportFolder()).filePath(StyleFileStem(StyleName()) + suffix);
}

bool TFormPrintClass::MakeStyleFolder() const
{
    // mkpath also returns true when the folder already exists, so a failure means the folder truly
    // could not be made.
    return QDir().mkpath(FormPrintReportFolder());
}

// When the settings file is missing, both flags keep the values they already had.
void TFormPrintClass::ReadBillSettings()
{
    const TIniFile ini(WinPrintFileName());
    if (!QFileInfo::exists(ini.FileName()))
        return;
    const QString section = QStringLiteral("打印公用设置");
    // Goods information and goods photos are shown only when the request names some goods,
    // whatever the settings file says.
    const bool wares = !m_request.PrintIDInfo.WareList.isEmpty();
    m_showWareInfo = wares && ini.ReadBool(section, QStringLiteral("BillShowWareInfo"), false);
    m_showWarePhoto = wares && ini.ReadBool(section, QStringLiteral("BillShowWarePhoto"), false);
}

void TFormPrintClass::Execute()
{
    ReadBillSettings();
    if (!MakeStyleFolder()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("不能创建目录") + FormPrintReportFolder(),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return;
    }
    const QString styleFile = GetStyleFileName(false);
    // Mode 3 restores the default style. An absent file counts as already restored, and nothing is
    // printed in that case.
    if (m_request.Mode == 3) {
        if (!QFileInfo::exists(styleFile) || QFile::remove(styleFile)) {
            ShowMessageForm(QStringLiteral("提示"), QStringLiteral("成功恢复默认打印样式！"), QStringLiteral("myok"),
                            QString(), QStringLiteral("info"));
            return;
        }
    }
    // Binding happens before any mode branch, so design, preview, PDF and print all work from the
    // same data sets.
    BindDataSets(*m_report);
    // Mode 2 opens the designer. Modes 0, 1 and 4 print, preview or write a PDF, and each first
    // needs a layout from OpenDesigner.
    if (m_request.Mode == 2) {
        OpenDesigner(true);
    } else if (m_request.Mode == 0 || m_request.Mode == 1 || m_request.Mode == 4) {
        // OpenDesigner returns false only when a style file fails to load and the user declines
        // the default layout; nothing is printed then.
        if (!OpenDesigner(false))
            return;
        if (m_request.Mode == 1)
            m_report->Preview();
        else if (m_request.Mode == 4)
            m_report->PrintToPdf(AskPdfFileName(FormName() + QStringLiteral(".pdf")));
        else
            m_report->Print();
    }
}

bool TFormPrintClass::OpenDesigner(bool Show)
{
    // The saved per-index style is tried first and the template second. Only the first file that
    // exists is tried.
    const QString styleFile = GetStyleFileName(false);
    bool loaded = false;
    for (const QString &file : {styleFile, GetStyleFileName(true)}) {
        if (!QFileInfo::exists(file))
            continue;
        loaded = LoadStyle(file);
        // When loading fails the user is asked whether to use the default. Declining aborts;
        // agreeing breaks out, so the template is not tried after a failed saved style.
        if (!loaded && !ZrConfirm(QStringLiteral("打印样式不能读取：%1\n是否使用默认打印样式？").arg(file)))
            return false;
        break;
    }
    // With nothing loaded, barcode mode gets the barcode layout and every other mode gets the
    // default layout.
    if (!loaded && m_request.FormMode == fmBarCode)
        BuildBarcodeLayout();
    else if (!loaded)
        BuildDefaultLayout();
    // The report is pointed at the per-index style file even when the layout came from the
    // template or was built in code.
    m_report->FileName = styleFile;
    if (Show) {
        TfrmDesignel designer;
        designer.SetReport(m_report.get());
        designer.exec();
    }
    return true;
}

bool TFormPrintClass::LoadStyle(const QString &file)
{
    // A load error becomes a warning and a false result, so OpenDesigner's confirm path handles it
    // like any failed load.
    try {
        return m_report->LoadFromFile(file);
    } catch (const EZrError &error) {
        ZrShowWarning(error.Message);
        return false;
    }
}

// Null sets are ignored. The wrapping view is kept in m_views so the pointer given to AddDataSet
// outlives the binding; the data set itself is not owned here.
void TFormPrintClass::Bind(const QString &name, TClientDataSet *dataSet)
{
    if (!dataSet)
        return;
    auto view = std::make_unique<TZrClientDataSet>(dataSet);
    m_report->DataSets().AddDataSet(name, view.get());
    m_views.push_back(std::move(view));
}

// Sets built here are named after their binding and kept in m_ownSets, so they live as long as
// this object.
void TFormPrintClass::BindOwned(const QString &name, std::unique_ptr<TClientDataSet> dataSet)
{
    if (!dataSet)
        return;
    dataSet->setObjectName(name);
    Bind(name, dataSet.get());
    m_ownSets.push_back(std::move(dataSet));
}

// Report is not used; everything binds into m_report. Order: master set, server info sets (only
// with a connection), grid sets, then the caller's sets.
void TFormPrintClass::BindDataSets(TZrReport &Report)
{
    Q_UNUSED(Report);
    BuildMasterDataSet();
    if (m_request.Connection)
        BuildInfoDataSets();
    // Labels print the window's own goods set, not its grids.
    if (Form() && m_request.FormMode != fmBarCode)
        for (TStringExGrid *grid : Form()->findChildren<TStringExGrid *>())
            if (!grid->objectName().isEmpty() && IsPrintable(grid))
                BuildGridDataSet(*grid);
    for (const TPrintDataSet &own : m_request.DataSets)
        Bind(own.Name, own.DataSet);
}

// isHidden is checked on each widget up to the window, not isVisible. A hidden parent therefore
// excludes its children even when the window itself is not on screen.
bool TFormPrintClass::IsPrintable(const QWidget *Control)
{
    if (IsAlwaysPrinted(TagOf(Control)))
        return true;
    const QWidget *form = Control->window();
    for (const QWidget *w = Control; w && w != form; w = w->parentWidget())
        if (w->isHidden() || TagKeepsOut(TagOf(w)))
            return false;
    return !TagKeepsOut(TagOf(form));
}

// Caption lookup order: the PrintCaption property, then a check box's own text, then a printable
// label whose buddy is the control, then a printable label just to its left.
QString TFormPrintClass::GetControlCaption(const QWidget *Control) const
{
    // A window may name a control's field itself.
    if (const QString own = Control->property("PrintCaption").toString(); !own.isEmpty())
        return own;
    if (auto *check = qobject_cast<const QCheckBox *>(Control))
        return check->text().remove(QLatin1Char('&'));
    const QList<QLabel *> labels = Form() ? Form()->findChildren<QLabel *>() : QList<QLabel *>();
    for (const QLabel *label : labels)
        if (label->buddy() == Control && IsPrintable(label))
            return PlainLabelText(label);
    // The label just left of the control on the same line; layouts leave a few pixels more
    // between them than a hand-placed form does.
    const QRect c = Control->geometry();
    for (const QLabel *label : labels) {
        // Labels tagged 1013 are never taken as captions by position.
        if (label == Control || label->parentWidget() != Control->parentWidget() || TagOf(label) == 1013
            || !IsPrintable(label))
            continue;
        const QRect l = label->geometry();
        const int gap = c.left() - (l.left() + l.width());
        const int middle = (c.top() + c.height() / 2) - (l.top() + l.height() / 2);
        if (gap >= 0 && gap <= 12 && qAbs(middle) <= qMax(1, c.height() / 4))
            return PlainLabelText(label);
    }
    return QString();
}

// The operator field's name is reserved in advance, so a control with the same caption becomes
// "~2" instead of clashing with the field BuildMasterDataSet adds. Controls without a caption are
// dropped.
std::vector<std::pair<QWidget *, QString>> TFormPrintClass::MasterFields() const
{
    std::vector<std::pair<QWidget *, QString>> fields;
    QStringList taken{QStringLiteral("操作员")};
    if (Form())
        for (QWidget *w : Form()->findChildren<QWidget *>()) {
            if (!ControlText(w) || !IsPrintable(w))
                continue;
            const QString caption = GetControlCaption(w).trimmed();
            if (!caption.isEmpty())
                fields.emplace_back(w, UniqueFieldName(caption, taken));
        }
    return fields;
}

// Every control field is a 1000-character string. The set always has exactly one record, even when
// the window has no printable controls.
void TFormPrintClass::BuildMasterDataSet()
{
    auto master = std::make_unique<TClientDataSet>();
    const auto fields = MasterFields();
    for (const auto &[control, name] : fields)
        master->AddFieldDef(name, ftString, 1000);
    master->AddFieldDef(QStringLiteral("操作员"), ftString, 100);
    master->CreateDataSet();
    master->Append();
    // The dereference relies on MasterFields keeping only controls for which ControlText returned
    // a value.
    for (const auto &[control, name] : fields)
        master->FieldByName(name).SetValue(*ControlText(control));
    master->FieldByName(QStringLiteral("操作员")).SetValue(m_request.PrintIDInfo.OperatorName);
    master->Post();
    BindOwned(kMasterData, std::move(master));
}

// The grid's "Hint" names its data set. Grids without a hint all share the detail-set name.
QString TFormPrintClass::GridDataName(const TStringExGrid &Grid)
{
    const QString hint = Grid.property("Hint").toString().trimmed();
    return hint.isEmpty() ? kDetailData : hint;
}

// Counts the earlier columns, from PrintFixCols on, that share this column's top caption but have
// a different bottom caption. Example: top "Size" over S, M, L gives L the number 3. It stops at
// an earlier column with the same bottom caption.
int TFormPrintClass::SizeNumber(const TStringExGrid &Grid, int Position)
{
    const TGridCol *col = Grid.GridCols().Items(Position);
    const QString top = col->GetCaption1Text(QString());
    const QString bottom = col->GetCaption2Text(QString());
    int number = 1;
    for (int p = Grid.PrintFixCols; p < Position; ++p) {
        const TGridCol *other = Grid.GridCols().Items(p);
        if (other->GetCaption1Text(QString()) != top)
            continue;
        if (other->GetCaption2Text(QString()) == bottom)
            break;
        ++number;
    }
    return number;
}

// The list lines up with the grid's columns. An empty entry marks a column that is not exported:
// fixed, beyond GridCols, a system ID, or without a bottom caption.
QStringList TFormPrintClass::GridFieldNames(const TStringExGrid &Grid)
{
    QStringList names;
    QStringList taken;
    int shortened = 0;
    for (int p = 0; p < Grid.ColCount(); ++p) {
        const TGridCol *col = p < Grid.GridCols().Count() ? Grid.GridCols().Items(p) : nullptr;
        if (p < Grid.PrintFixCols || !col || col->IsSystemID || col->GetCaption2Text(QString()).trimmed().isEmpty()) {
            names << QString();
            continue;
        }
        // Custom-saved columns use their bottom caption. Others use the top caption plus a size
        // number, such as "Size3".
        const QString name = col->SaveColCustom
            ? col->GetCaption2Text(QString()).trimmed()
            : col->GetCaption1Text(QString()).trimmed() + QString::number(SizeNumber(Grid, p));
        names << UniqueFieldName(ShortenFieldName(name, shortened), taken);
    }
    return names;
}

namespace {

// Numeric columns count empty, unparsable or zero text as blank. Other columns are blank only when
// exactly empty, so a space is not blank.
bool IsBlankGridCell(const TStringExGrid &grid, int pos, int row)
{
    const QString text = grid.GetCellAt(pos, row);
    const TGridCol *col = pos < grid.GridCols().Count() ? grid.GridCols().Items(pos) : nullptr;
    if (col && (col->DataTypePro() == dpInteger || IsNumberKind(col->DataTypePro())))
        return text.trimmed().isEmpty() || CellNumber(text).value_or(0) == 0;
    return text.isEmpty();
}

// Only columns 1 to 8 decide whether a row is blank. Column 0 and any data beyond column 8 are
// ignored.
bool IsBlankGridRow(const TStringExGrid &grid, int row)
{
    for (int p = 1; p <= 8 && p < grid.ColCount(); ++p)
        if (!IsBlankGridCell(grid, p, row))
            return false;
    return true;
}

} // namespace

// A custom-saved column whose type is not a number kind is never numeric. Otherwise every
// non-empty cell in a non-blank row must parse, so an all-empty column counts as numeric. Row 0 is
// skipped.
bool TFormPrintClass::IsNumberColumn(const TStringExGrid &Grid, int Position)
{
    const TGridCol *col = Grid.GridCols().Items(Position);
    if (col->SaveColCustom && !IsNumberKind(col->DataTypePro()))
        return false;
    for (int r = 1; r < Grid.RowCount(); ++r) {
        const QString text = Grid.GetCellAt(Position, r);
        if (!text.trimmed().isEmpty() && !CellNumber(text) && !IsBlankGridRow(Grid, r))
            return false;
    }
    return true;
}

// A grid with no exported column adds no data set at all.
void TFormPrintClass::BuildGridDataSet(TStringExGrid &Grid)
{
    const QStringList names = GridFieldNames(Grid);
    if (names.join(QString()).isEmpty())
        return;
    std::vector<int> rows;
    for (int r = 1; r < Grid.RowCount(); ++r)
        if (!IsBlankGridRow(Grid, r))
            rows.push_back(r);
    auto detail = std::make_unique<TClientDataSet>();
    std::vector<bool> numeric(names.size(), false);
    for (int p = 0; p < names.size(); ++p) {
        if (names[p].isEmpty())
            continue;
        numeric[p] = IsNumberColumn(Grid, p);
        if (numeric[p])
            detail->AddFieldDef(names[p], ftFloat);
        else if (IsMemoName(names[p]))
            detail->AddFieldDef(names[p], ftMemo);
        else
            detail->AddFieldDef(names[p], ftString, 256);
    }
    detail->CreateDataSet();
    // Only non-blank rows are copied. That matches the rows IsNumberColumn checked, so the
    // CellNumber dereference sees parsable text. Empty numeric cells stay unset.
    for (int r : rows) {
        detail->Append();
        for (int p = 0; p < names.size(); ++p) {
            if (names[p].isEmpty())
                continue;
            const QString text = Grid.GetCellAt(p, r);
            TField &field = detail->FieldByName(names[p]);
            if (!numeric[p])
                field.SetValue(text);
            else if (!text.trimmed().isEmpty())
                field.SetValue(*CellNumber(text));
        }
        detail->Post();
    }
    // The cursor goes back to the first record before binding, so the report starts at the top.
    detail->First();
    BindOwned(GridDataName(Grid), std::move(detail));
}

// Server and wire errors give an empty string, so a value the server withholds prints blank. Other
// exceptions pass through.
QString TFormPrintClass::SystemValue(const QString &name)
{
    QVariant value;
    try {
        IVornServerAllDisp(m_request.Connection).AccGetSystemValue(name, value);
    } catch (const wire::ServerError &) {
        return QString();   // a value the server will not give prints empty
    } catch (const wire::WireError &) {
        return QString();
    }
    return DataValue::AsString(value);
}

// A negative result gives nullptr. Otherwise the query call comes first, and the rows come from
// opening a set through BasicProvider on the same connection.
std::unique_ptr<TClientDataSet> TFormPrintClass::QueryBasicInfo(const QString &kind, const QString &id)
{
    int result = 0;
    IVornServerAllDisp(m_request.Connection).AccQuerySingleBasicInfo(kind, id, result);
    if (result < 0)
        return nullptr;
    auto rows = std::make_unique<TClientDataSet>();
    rows->ProviderName = QStringLiteral("BasicProvider");
    rows->RemoteServer = m_request.Connection;
    rows->Open();
    return rows;
}

namespace {

// Maps a printed field (name, type, size) to the server field it is copied from.
struct TInfoField
{
    const char *name;
    TFieldType type;
    int size;
    const char *from;
};

// One record of the fields the server's row has, copied field by field.
std::unique_ptr<TClientDataSet> CopyInfoRow(TClientDataSet *source, const std::vector<TInfoField> &fields)
{
    // Without a source every field is defined. With a source, a string field is defined only if
    // the source has it, while numeric fields always are. There is always exactly one record, even
    // when the source is null or empty.
    auto info = std::make_unique<TClientDataSet>();
    for (const TInfoField &f : fields)
        if (!source || source->FindField(QLatin1String(f.from)) || f.type != ftString)
            info->AddFieldDef(QString::fromUtf8(f.name), f.type, f.size);
    info->CreateDataSet();
    info->Append();
    if (source && !source->IsEmpty()) {
        source->First();
        for (const TInfoField &f : fields) {
            TField *from = source->FindField(QLatin1String(f.from));
            TField *to = info->FindField(QString::fromUtf8(f.name));
            if (from && to && !from->IsNull())
                to->SetValue(from->Value());
        }
    }
    info->Post();
    return info;
}

} // namespace

void TFormPrintClass::BuildInfoDataSets()
{
    // Each company field is a separate SystemValue call to the server.
    static const std::pair<const char *, const char *> company[] = {
        {"公司简名", "CO_ShortName"}, {"公司全名", "CO_LongName"},  {"电话号码", "CO_Telephone"},
        {"传真号码", "CO_Faxes"},     {"公司税号", "CO_TaxNumber"}, {"开户银行", "CO_OpenBank"},
        {"公司地址", "CO_Address"}};
    auto info = std::make_unique<TClientDataSet>();
    for (const auto &[field, value] : company)
        info->AddFieldDef(QString::fromUtf8(field), ftString, 200);
    info->CreateDataSet();
    info->Append();
    for (const auto &[field, value] : company)
        info->FieldByName(QString::fromUtf8(field)).SetValue(SystemValue(QLatin1String(value)));
    info->Post();
    BindOwned(QStringLiteral("公司信息"), std::move(info));

    if (!m_request.PrintIDInfo.UnitID.isEmpty()) {
        std::unique_ptr<TClientDataSet> row = QueryBasicInfo(QStringLiteral("B"), m_request.PrintIDInfo.UnitID);
        auto unit = CopyInfoRow(row.get(), {{"单位编号", ftString, 100, "CodeName"},
                                            {"单位全名", ftString, 200, "LongName"},
                                            {"单位简名", ftString, 100, "ShortName"},
                                            {"联系人", ftString, 100, "Linkman"},
                                            {"单位电话", ftString, 100, "Telephone"},
                                            {"移动电话", ftString, 100, "MovePhone"},
                                            {"单位传真", ftString, 100, "Faxes"},
                                            {"单位邮编", ftString, 100, "Postalcode"},
                                            {"地区", ftString, 100, "AreaName"},
                                            {"税号", ftString, 100, "TaxNumber"},
                                            {"电子邮件", ftString, 100, "EMail"},
                                            {"主页", ftString, 100, "HTTP"},
                                            {"开户行及帐号", ftString, 100, "BankACount"},
                                            {"单位地址", ftString, 200, "Address"},
                                            {"单位备注", ftString, 100, "Memo"},
                                            {"应收款", ftFloat, 0, "ReceiveSumTo"},
                                            {"应付款", ftFloat, 0, "PayableSumTo"},
                                            {"应收应付", ftFloat, 0, ""}});
        // The receivable-minus-payable field is filled only when both sums are present, for
        // example 500 − 200 = 300; otherwise it stays null.
        if (row && !row->IsEmpty()) {
            TField *receive = row->FindField(QStringLiteral("ReceiveSumTo"));
            TField *pay = row->FindField(QStringLiteral("PayableSumTo"));
            if (receive && pay && !receive->IsNull() && !pay->IsNull()) {
                unit->Edit();
                unit->FieldByName(QStringLiteral("应收应付"))
                    .SetValue(DataValue::AsFloat(receive->Value()) - DataValue::AsFloat(pay->Value()));
                unit->Post();
            }
        }
        BindOwned(QStringLiteral("单位信息"), std::move(unit));
    }
    // The staff set is only bound when the request names an operator ID, in the same one-record
    // form as the unit set.
    if (!m_request.PrintIDInfo.OperatorID.isEmpty()) {
        std::unique_ptr<TClientDataSet> row = QueryBasicInfo(QStringLiteral("E"), m_request.PrintIDInfo.OperatorID);
        BindOwned(QStringLiteral("职员信息"), CopyInfoRow(row.get(), {{"职员全名", ftString, 100, "LongName"},
                                                                      {"职员编号", ftString, 100, "CodeName"},
                                                                      {"性别", ftString, 10, "Sex"},
                                                                      {"学历", ftString, 100, "Learning"},
                                                                      {"入职日期", ftString, 100, "WorkDate"},
                                                                      {"出生日期", ftString, 100, "Birthday"},
                                                                      {"所属部门", ftString, 100, "BranchName"},
                                                                      {"提成比率", ftFloat, 0, "SaleBounty"},
                                                                      {"联系电话", ftString, 100, "Telephone"},
                                                                      {"移动电话", ftString, 100, "MovePhone"},
                                                                      {"电子邮件", ftString, 100, "EMail"},
                                                                      {"身份证号", ftString, 100, "IdentityNumber"},
                                                                      {"联系地址", ftString, 200, "Address"},
                                                                      {"备注", ftString, 256, "Memo"}}));
    }
}
