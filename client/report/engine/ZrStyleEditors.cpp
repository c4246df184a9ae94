// The style dialog, the editors of the five layout kinds and the cell picker.

#include "ZrStyleEditors.h"

#include "ZrDataList.h"
#include "ZrDataSet.h"
#include "ZrKit.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "ZrStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {


// Makes a check box owned by parent with the given caption and object name.
QCheckBox *CheckBox(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// ---- editor base

TDlgZrStyleEditorBase::TDlgZrStyleEditorBase(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    // PanelSet holds each kind's controls; TDglStylerManager::ShowKind moves it into its own
    // panel, while the OK and Cancel buttons below stay on this dialog.
    PanelSet = new QWidget(this);
    PanelSet->setObjectName(QStringLiteral("PanelSet"));
    layout->addWidget(PanelSet, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    OKBtn = ZrNamedButton(QStringLiteral("确定"), "OKBtn", this);
    CancelBtn = ZrNamedButton(QStringLiteral("取消"), "CancelBtn", this);
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    // The dialog closes only when Apply returns true, so an editor can keep it open by refusing
    // its input.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the report and style; derived Init calls this first, so m_report is set and the data
// combos are filled before they select their stored names.
void TDlgZrStyleEditorBase::Init(TZrReport &report, TZrStyle &style)
{
    m_report = &report;
    m_style = &style;
    const QStringList names = ZrBindingNames(report);
    // Only combos whose object name starts with "DataList" get the binding names; field combos
    // such as GroupFieldComb are filled later by FillFields.
    for (QComboBox *box : PanelSet->findChildren<QComboBox *>())
        if (box->objectName().startsWith(QLatin1String("DataList"))) {
            // Signals are blocked so that refilling does not run the currentTextChanged handlers
            // that refill field lists.
            const QSignalBlocker block(box);
            box->clear();
            box->addItems(names);
            // Nothing is selected until the kind's Init calls SelectText.
            box->setCurrentIndex(-1);
        }
    // Every list edit reports its text changes, but only the band edits have a check box in
    // m_checks to act on.
    for (TZrListEdit *edit : PanelSet->findChildren<TZrListEdit *>())
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChanged(edit); });
}

// Ticks the band's check box when the edit holds a positive whole number: "3" ticks it, while "0",
// "abc" or the cross area's "3:5,5:8" change nothing, and the box is never unticked here.
void TDlgZrStyleEditorBase::EditChanged(TZrListEdit *edit)
{
    bool ok = false;
    const int line = edit->text().trimmed().toInt(&ok);
    const auto check = m_checks.find(edit);
    if (ok && line > 0 && check != m_checks.end())
        check->second->setChecked(true);
}

// Builds one check box and line edit per band definition, in the given order, which is the index
// order that ShowBands and ApplyBands use; defs must not be empty.
QGroupBox *TDlgZrStyleEditorBase::AddBands(QWidget *parent, const QString &title, const std::vector<TBandDef> &defs)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    // m_bands is cleared but m_checks is not, so only the rows of the latest call are shown and
    // applied.
    m_bands.clear();
    for (const TBandDef &def : defs) {
        TBandRow band{CheckBox(def.Caption, def.CheckName, box), new TZrListEdit(box)};
        band.Edit->setObjectName(QLatin1String(def.EditName));
        band.Edit->setToolTip(def.Hint);
        // Tag 1 makes PickCell keep just the line number of a picked cell.
        band.Edit->Tag = 1;
        const int row = int(m_bands.size());
        grid->addWidget(band.Check, row, 0);
        grid->addWidget(band.Edit, row, 1);
        m_checks[band.Edit] = band.Check;
        m_bands.push_back(band);
    }
    // The report head always begins at the first line.
    m_bands.front().Edit->setReadOnly(true);
    return box;
}

// starts needs one entry per band row, in definition order: five for the list and cross kinds,
// seven for the group and master-detail kinds.
void TDlgZrStyleEditorBase::ShowBands(const int *starts)
{
    for (size_t b = 0; b < m_bands.size(); ++b)
        ShowBand(m_bands[b], starts[b]);
}

void TDlgZrStyleEditorBase::ApplyBands(int *starts) const
{
    for (size_t b = 0; b < m_bands.size(); ++b)
        starts[b] = BandStart(m_bands[b]);
}

// start is zero-based with -1 meaning absent: start 2 shows a ticked box and "3"; start -1 shows
// an unticked box and "0".
void TDlgZrStyleEditorBase::ShowBand(const TBandRow &band, int start)
{
    band.Check->setChecked(start >= 0);
    band.Edit->setText(QString::number(start >= 0 ? start + 1 : 0));
}

// Reverses ShowBand: unticked gives -1, the read-only report head gives 0, and otherwise the text
// minus one, so "12" gives 11.
int TDlgZrStyleEditorBase::BandStart(const TBandRow &band)
{
    if (!band.Check->isChecked())
        return -1;
    if (band.Edit->isReadOnly())   // the report head always begins at the first line
        return 0;
    // Text that is not a number reads as 0, which yields -1, the same as an absent band.
    return band.Edit->text().trimmed().toInt() - 1;
}

// The object name decides whether Init fills the combo with binding names.
QComboBox *TDlgZrStyleEditorBase::DataCombo(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(160);
    return box;
}

// Case-insensitive whole-text match; with no match the index becomes -1 and nothing is selected.
void TDlgZrStyleEditorBase::SelectText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

// Fills fields with the display label of each field of the data set named in data.
void TDlgZrStyleEditorBase::FillFields(QComboBox *data, QComboBox *fields)
{
    // With no data name or no report the field list is left as it was, not cleared.
    if (data->currentText().isEmpty() || !m_report)
        return;
    fields->clear();
    // An unknown name, or an item without a data set, leaves the field list empty after the clear.
    TZrDataItem *item = m_report->DataSets().FindItem(data->currentText());
    if (TZrDataSet *set = item ? item->DataSet() : nullptr)
        for (int f = 0; f < set->FieldCount(); ++f)
            fields->addItem(set->DisplayLabel(f));
}

// ---- the kinds' editors

namespace {

// Turns a UTF-8 literal into a QString for the band captions and hints.
QString Band(const char *text) { return QString::fromUtf8(text); }

// The report head comes first, as AddBands requires, and the order is the one the list kind's
// LineField indexes use.
std::vector<TDlgZrStyleEditorBase::TBandDef> FiveBands()
{
    return {{"RptHeadCBX", Band("表头"), "RptHeadEd", Band("表头开始行")},
            {"PageHeadCBX", Band("页头"), "PageHeadEd", Band("页头开始行")},
            {"RptDtCBX", Band("明细"), "RptDtEd", Band("明细开始行")},
            {"PageFootCBX", Band("页尾"), "PageFootEd", Band("页尾开始行")},
            {"RptFootCBX", Band("表尾"), "RptFootEd", Band("表尾开始行")}};
}

// A caption and a control side by side.
void AddRow(QVBoxLayout &layout, const QString &caption, QWidget *control)
{
    auto *row = new QHBoxLayout;
    // The label takes the control's parent, so the control must already have one.
    row->addWidget(new QLabel(caption, control->parentWidget()));
    row->addWidget(control, 1);
    layout.addLayout(row);
}

// Editor of the list kind: one data set, five bands, two printing options and a row limit per
// page.
class TDlgZrStyleListEd : public TDlgZrStyleEditorBase
{
public:
    explicit TDlgZrStyleListEd(QWidget *parent) : TDlgZrStyleEditorBase(QStringLiteral("清单式报表"), parent)
    {
        auto *layout = new QVBoxLayout(PanelSet);
        DataListDt = DataCombo("DataListDt", PanelSet);
        AddRow(*layout, QStringLiteral("明细数据："), DataListDt);
        layout->addWidget(AddBands(PanelSet, QStringLiteral("表体带区设置"), FiveBands()));
        AutoFillEmptyCbx = CheckBox(QStringLiteral("末页不足一页时自动补充空行"), "AutoFillEmptyCbx", PanelSet);
        DisableFootAtLastCBX = CheckBox(QStringLiteral("最后一页不打印页尾"), "DisableFootAtLastCBX", PanelSet);
        layout->addWidget(AutoFillEmptyCbx);
        layout->addWidget(DisableFootAtLastCBX);
        // The range is 0 to 10000, with 0 as the automatic setting; stored values outside it are
        // clamped by the spin box.
        DtCountUD = new QSpinBox(PanelSet);
        DtCountUD->setObjectName(QStringLiteral("DtCountUD"));
        DtCountUD->setRange(0, 10000);
        AddRow(*layout, QStringLiteral("每页最大明细行数(0表示自动)"), DtCountUD);
        layout->addStretch();
    }
    void Init(TZrReport &report, TZrStyle &style) override
    {
        TDlgZrStyleEditorBase::Init(report, style);
        auto &list = static_cast<TZrStylerList &>(style);
        // Band b of the list style is read through LineField(b), in FiveBands order.
        int starts[5];
        for (int b = 0; b < 5; ++b)
            starts[b] = list.LineField(b);
        ShowBands(starts);
        SelectText(DataListDt, list.DataName);
        AutoFillEmptyCbx->setChecked(list.AutoFillEmpty);
        // DisableFootAtLast is an integer; only 1 ticks the box, and Apply writes back 1 or 0.
        DisableFootAtLastCBX->setChecked(list.DisableFootAtLast == 1);
        DtCountUD->setValue(list.RowsPerPage);
    }
    bool Apply() override
    {
        auto &list = static_cast<TZrStylerList &>(*m_style);
        // An empty choice keeps the data name the style already had.
        if (!DataListDt->currentText().isEmpty())
            list.DataName = DataListDt->currentText();
        int starts[5];
        ApplyBands(starts);
        for (int b = 0; b < 5; ++b)
            list.SetLineField(b, starts[b]);
        list.AutoFillEmpty = AutoFillEmptyCbx->isChecked();
        list.DisableFootAtLast = DisableFootAtLastCBX->isChecked() ? 1 : 0;
        list.RowsPerPage = DtCountUD->value();
        return true;
    }

    QComboBox *DataListDt;
    QCheckBox *AutoFillEmptyCbx, *DisableFootAtLastCBX;
    QSpinBox *DtCountUD;
};

// Fallback editor for kinds that have no settings of their own; it shows two lines of text only.
class TDlgZrStyleLabelEd : public TDlgZrStyleEditorBase
{
public:
    explicit TDlgZrStyleLabelEd(QWidget *parent) : TDlgZrStyleEditorBase(QStringLiteral("TDlgZrStyleLabelEd"), parent)
    {
        auto *layout = new QVBoxLayout(PanelSet);
        layout->addWidget(new QLabel(QStringLiteral("本样式可以打印一个固定格式"), PanelSet));
        layout->addWidget(new QLabel(QStringLiteral("的表格。"), PanelSet));
        layout->addStretch();
    }
};

// Editor of the group kind: seven bands and a grouping rule, either by a field or by an
// expression.
class TDlgZrStyleGroupEd : public TDlgZrStyleEditorBase
{
public:
    explicit TDlgZrStyleGroupEd(QWidget *parent) : TDlgZrStyleEditorBase(QStringLiteral("分组报表"), parent)
    {
        auto *layout = new QVBoxLayout(PanelSet);
        DataListDt = DataCombo("DataListDt", PanelSet);
        AddRow(*layout, QStringLiteral("明细数据："), DataListDt);
        // These seven rows in this order are the indexes of group.Starts.
        layout->addWidget(AddBands(PanelSet, QStringLiteral("带区设置"),
                                   {{"RptHeadCBX", Band("表头"), "RptHeadEd", Band("表头开始行")},
                                    {"PageHeadCBX", Band("页头"), "PageHeadEd", Band("页头开始行")},
                                    {"GroupHeadCBx", Band("组头"), "GroupHeadEd", Band("组头开始行")},
                                    {"RptDtCBX", Band("明细"), "RptDtEd", Band("明细开始行")},
                                    {"GroupFootCbx", Band("组尾"), "GroupFootEd", Band("组尾开始行")},
                                    {"PageFootCBX", Band("页尾"), "PageFootEd", Band("页尾开始行")},
                                    {"RptFootCBX", Band("表尾"), "RptFootEd", Band("表尾开始行")}}));
        auto *condition = new QGroupBox(QStringLiteral("分组条件"), PanelSet);
        auto *grid = new QGridLayout(condition);
        RB1 = new QRadioButton(QStringLiteral("使用字段分组"), condition);
        RB1->setObjectName(QStringLiteral("RB1"));
        RB2 = new QRadioButton(QStringLiteral("使用条件表达式"), condition);
        RB2->setObjectName(QStringLiteral("RB2"));
        GroupFieldComb = DataCombo("GroupFieldComb", condition);
        GroupExprMemo = new QPlainTextEdit(condition);
        GroupExprMemo->setObjectName(QStringLiteral("GroupExprMemo"));
        GroupExprMemo->setMaximumHeight(60);
        BGetExpr = ZrNamedButton(QStringLiteral("..."), "BGetExpr", condition);
        grid->addWidget(RB1, 0, 0);
        grid->addWidget(GroupFieldComb, 0, 1, 1, 2);
        grid->addWidget(RB2, 1, 0);
        grid->addWidget(GroupExprMemo, 1, 1);
        grid->addWidget(BGetExpr, 1, 2, Qt::AlignTop);
        layout->addWidget(condition);
        GroupHeadOnNewPageCbx = CheckBox(QStringLiteral("分页时新页加组头"), "GroupHeadOnNewPageCbx", PanelSet);
        GroupStartNewPageCBX = CheckBox(QStringLiteral("每一组都从新页开始"), "GroupStartNewPageCBX", PanelSet);
        layout->addWidget(GroupHeadOnNewPageCbx);
        layout->addWidget(GroupStartNewPageCBX);
        layout->addStretch();
        // Radio buttons sharing a parent are exclusive, so RB1's toggled signal fires whichever
        // button the user picks.
        connect(RB1, &QRadioButton::toggled, this, [this] { EnableCondition(); });
        // Field grouping is the default, and the enabled states are set to match it.
        RB1->setChecked(true);
        EnableCondition();
        // The group field list follows the chosen data set.
        connect(DataListDt, &QComboBox::currentTextChanged, this, [this] { FillFields(DataListDt, GroupFieldComb); });
        // Opens the expression builder with the current text; an empty result leaves the memo
        // unchanged.
        connect(BGetExpr, &QPushButton::clicked, this, [this] {
            const QString expr = TZrExprForm::Execute(GroupExprMemo->toPlainText().trimmed(), *m_report);
            if (!expr.isEmpty())
                GroupExprMemo->setPlainText(expr);
        });
    }
    void Init(TZrReport &report, TZrStyle &style) override
    {
        TDlgZrStyleEditorBase::Init(report, style);
        auto &group = static_cast<TZrStyleGroup &>(style);
        // group.Starts follows the seven-row order given to AddBands.
        ShowBands(group.Starts);
        SelectText(DataListDt, group.DataName);
        // The field list is filled before GroupField is selected, so that the selection can match.
        FillFields(DataListDt, GroupFieldComb);
        (group.UseExpression ? RB2 : RB1)->setChecked(true);
        GroupHeadOnNewPageCbx->setChecked(group.GroupHeadOnNewPage == 1);
        GroupStartNewPageCBX->setChecked(group.NewPagePerGroup == 1);
        SelectText(GroupFieldComb, group.GroupField);
        GroupExprMemo->setPlainText(group.GroupExpr);
    }
    bool Apply() override
    {
        auto &group = static_cast<TZrStyleGroup &>(*m_style);
        if (!DataListDt->currentText().isEmpty())
            group.DataName = DataListDt->currentText();
        ApplyBands(group.Starts);
        // 0 means grouping by field and 1 by expression; the field and the expression are both
        // saved, whichever mode is chosen.
        group.UseExpression = RB1->isChecked() ? 0 : 1;
        group.GroupHeadOnNewPage = GroupHeadOnNewPageCbx->isChecked() ? 1 : 0;
        group.NewPagePerGroup = GroupStartNewPageCBX->isChecked() ? 1 : 0;
        group.GroupField = GroupFieldComb->currentText();
        group.GroupExpr = GroupExprMemo->toPlainText();
        return true;
    }

    QComboBox *DataListDt, *GroupFieldComb;
    QRadioButton *RB1, *RB2;
    QPlainTextEdit *GroupExprMemo;
    QPushButton *BGetExpr;
    QCheckBox *GroupHeadOnNewPageCbx, *GroupStartNewPageCBX;

private:
    // Only the controls of the chosen grouping mode stay editable.
    void EnableCondition()
    {
        GroupFieldComb->setEnabled(RB1->isChecked());
        GroupExprMemo->setEnabled(!RB1->isChecked());
        BGetExpr->setEnabled(!RB1->isChecked());
    }
};

// Editor of the cross kind: a column data set, a row data set, five bands and the cross area.
class TDlgZrStyleCrossEd : public TDlgZrStyleEditorBase
{
public:
    explicit TDlgZrStyleCrossEd(QWidget *parent) : TDlgZrStyleEditorBase(QStringLiteral("交叉表报表"), parent)
    {
        auto *layout = new QVBoxLayout(PanelSet);
        DataListCol = DataCombo("DataListCol", PanelSet);
        DataListRow = DataCombo("DataListRow", PanelSet);
        AddRow(*layout, QStringLiteral("列数据表："), DataListCol);
        AddRow(*layout, QStringLiteral("行数据表："), DataListRow);
        layout->addWidget(AddBands(PanelSet, QStringLiteral("表体带区设置"), FiveBands()));
        auto *area = new QGroupBox(QStringLiteral("交叉表体设置"), PanelSet);
        auto *areaLayout = new QVBoxLayout(area);
        CrossAreaEd = new TZrListEdit(area);
        CrossAreaEd->setObjectName(QStringLiteral("CrossAreaEd"));
        CrossAreaEd->setToolTip(QStringLiteral("单击按扭选取交叉表体区域"));
        // Tag 3 makes the picker select a rectangle and keep the whole "top:left,bottom:right"
        // text.
        CrossAreaEd->Tag = 3;
        CrossAreaEd->setText(QStringLiteral("3:5,5:8"));
        AddRow(*areaLayout, QStringLiteral("交叉表体区域"), CrossAreaEd);
        layout->addWidget(area);
        layout->addStretch();
    }
    void Init(TZrReport &report, TZrStyle &style) override
    {
        TDlgZrStyleEditorBase::Init(report, style);
        auto &cross = static_cast<TZrStyleCross &>(style);
        ShowBands(cross.Starts);
        SelectText(DataListCol, cross.ColDataName);
        SelectText(DataListRow, cross.RowDataName);
        CrossAreaEd->setText(cross.CrossArea);
    }
    bool Apply() override
    {
        auto &cross = static_cast<TZrStyleCross &>(*m_style);
        if (!DataListCol->currentText().isEmpty())
            cross.ColDataName = DataListCol->currentText();
        if (!DataListRow->currentText().isEmpty())
            cross.RowDataName = DataListRow->currentText();
        ApplyBands(cross.Starts);
        // The area text is stored as typed, without any check.
        cross.CrossArea = CrossAreaEd->text();
        return true;
    }

    QComboBox *DataListCol, *DataListRow;
    TZrListEdit *CrossAreaEd;
};

// Editor of the master-detail kind: bands on one tab and the two data sets with their key columns
// on another.
class TDlgZrStyleMdEd : public TDlgZrStyleEditorBase
{
public:
    explicit TDlgZrStyleMdEd(QWidget *parent) : TDlgZrStyleEditorBase(QStringLiteral("主细表报表样式设置"), parent)
    {
        auto *layout = new QVBoxLayout(PanelSet);
        auto *pages = new QTabWidget(PanelSet);
        pages->setObjectName(QStringLiteral("PageControl1"));
        layout->addWidget(pages);
        auto *bandPage = new QWidget(pages);
        auto *bandLayout = new QVBoxLayout(bandPage);
        // These seven rows in this order are the indexes of md.Starts.
        bandLayout->addWidget(AddBands(bandPage, QString(),
                                       {{"RptHeadCBX", Band("报 表 头"), "RptHeadEd", Band("报表头开始行")},
                                        {"PageHeadCBX", Band("页    头"), "PageHeadEd", Band("页头开始行")},
                                        {"RptMasterCBX", Band("主项数据"), "RptMasterEd", Band("主项数据开始行")},
                                        {"RptDetailCBX", Band("细项数据"), "RptDetailEd", Band("细项数据开始行")},
                                        {"DetailFootCBX", Band("细项合计"), "DetailFootEd", Band("细项合计开始行")},
                                        {"PageFootCBX", Band("页    尾"), "PageFootEd", Band("页尾开始行")},
                                        {"RptFootCBX", Band("表    尾"), "RptFootEd", Band("表尾开始行")}}));
        bandLayout->addStretch();
        pages->addTab(bandPage, QStringLiteral("Band设置"));
        auto *dataPage = new QWidget(pages);
        auto *dataLayout = new QVBoxLayout(dataPage);
        DataListMaster = DataCombo("DataListMaster", dataPage);
        DataListDt = DataCombo("DataListDt", dataPage);
        MasterKeyComb = DataCombo("MasterKeyComb", dataPage);
        DetailKeyComb = DataCombo("DetailKeyComb", dataPage);
        AddRow(*dataLayout, QStringLiteral("主项数据"), DataListMaster);
        AddRow(*dataLayout, QStringLiteral("明细数据"), DataListDt);
        AddRow(*dataLayout, QStringLiteral("主表关联列"), MasterKeyComb);
        AddRow(*dataLayout, QStringLiteral("细表关联列"), DetailKeyComb);
        dataLayout->addWidget(new QLabel(QStringLiteral("如果主细表已经设定主从关系，则无需设定\n关联列。"), dataPage));
        dataLayout->addStretch();
        pages->addTab(dataPage, QStringLiteral("数据设置"));
        // Each key list follows its own data set.
        connect(DataListMaster, &QComboBox::currentTextChanged, this, [this] { FillFields(DataListMaster, MasterKeyComb); });
        connect(DataListDt, &QComboBox::currentTextChanged, this, [this] { FillFields(DataListDt, DetailKeyComb); });
    }
    void Init(TZrReport &report, TZrStyle &style) override
    {
        TDlgZrStyleEditorBase::Init(report, style);
        auto &md = static_cast<TZrStylerMD &>(style);
        ShowBands(md.Starts);
        SelectText(DataListMaster, md.MasterDataName);
        // The master's fields are loaded before MasterKey is selected; the detail side does the
        // same.
        FillFields(DataListMaster, MasterKeyComb);
        SelectText(MasterKeyComb, md.MasterKey);
        SelectText(DataListDt, md.DetailDataName);
        FillFields(DataListDt, DetailKeyComb);
        SelectText(DetailKeyComb, md.DetailKey);
    }
    bool Apply() override
    {
        auto &md = static_cast<TZrStylerMD &>(*m_style);
        // Unlike the other kinds, empty choices are stored too, clearing the names and keys.
        md.MasterDataName = DataListMaster->currentText();
        md.DetailDataName = DataListDt->currentText();
        md.MasterKey = MasterKeyComb->currentText();
        md.DetailKey = DetailKeyComb->currentText();
        ApplyBands(md.Starts);
        return true;
    }

    QComboBox *DataListMaster, *DataListDt, *MasterKeyComb, *DetailKeyComb;
};

// The editor of a registered kind, by its class name.
TDlgZrStyleEditorBase *NewEditor(const QString &className, QWidget *parent)
{
    // Picks the editor by the style's class name; the caller owns the returned dialog.
    if (className == QLatin1String("TZrStylerList"))
        return new TDlgZrStyleListEd(parent);
    if (className == QLatin1String("TZrStyleGroup"))
        return new TDlgZrStyleGroupEd(parent);
    if (className == QLatin1String("TZrStyleCross"))
        return new TDlgZrStyleCrossEd(parent);
    if (className == QLatin1String("TZrStylerMD"))
        return new TDlgZrStyleMdEd(parent);
    // Any other class name gets the plain editor.
    return new TDlgZrStyleLabelEd(parent);
}

} // namespace

// ---- cell picker

TZrEdSelectForm::TZrEdSelectForm(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrEdSelectForm"));
    setWindowTitle(QStringLiteral("选择单元格"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    FReportCtrl = new TZrReportCtrl;
    FReportCtrl->setObjectName(QStringLiteral("FReportCtrl"));
    // The scroll area takes ownership of the control that was created without a parent.
    scroll->setWidget(FReportCtrl);
    scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll, 1);
    auto *row = new QHBoxLayout;
    LabHint = new QLabel(QStringLiteral("选择区域:"), this);
    Ed1 = new QLineEdit(this);
    Ed1->setObjectName(QStringLiteral("Ed1"));
    row->addWidget(LabHint);
    row->addWidget(Ed1);
    row->addWidget(new QLabel(QStringLiteral("注:本界面仅用于选择，在这里所作的修改将不会保存。"), this), 1);
    OkBtn = ZrNamedButton(QStringLiteral("确定"), "OkBtn", this);
    CancelBtn = ZrNamedButton(QStringLiteral("取消"), "CancelBtn", this);
    OkBtn->setDefault(true);
    row->addWidget(OkBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // Three stretched status panels: the report name, the object being chosen and the current
    // selection.
    for (QLabel *&panel : Status) {
        panel = new QLabel(status);
        status->addWidget(panel, 1);
    }
    layout->addWidget(status);
    connect(OkBtn, &QPushButton::clicked, this, &TZrEdSelectForm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Each selection change rewrites the result text.
    FReportCtrl->OnSelectChange = [this](TZrReportCtrl &, const std::vector<TZrReportCell *> &) { SelectionChanged(); };
    // Every document change in the picker is answered with abort set, matching the note that edits
    // here are not kept.
    FReportCtrl->BeforeDocChanged = [](TZrReportCtrl &, const QString &, bool &abort) { abort = true; };
    resize(800, 560);
}

// The callbacks are cleared and the report detached before the members go: m_copy is freed before
// QDialog's destructor deletes FReportCtrl, so the control must not keep pointing at it.
TZrEdSelectForm::~TZrEdSelectForm()
{
    FReportCtrl->OnSelectChange = nullptr;
    FReportCtrl->BeforeDocChanged = nullptr;
    FReportCtrl->SetReport(nullptr);
}

// mode is kept for SelectionChanged; it is the caller's edit Tag minus one.
void TZrEdSelectForm::Load(TZrReport &report, int mode, const QString &what)
{
    m_mode = mode;
    // Round-trips the report through an in-memory buffer, so the picker works on its own copy and
    // never changes the caller's report.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    report.SaveToStream(buffer);
    // Rewinds to the start so that the load reads what was just saved.
    buffer.seek(0);
    m_copy = std::make_unique<TZrReport>();
    m_copy->LoadFromStream(buffer);
    FReportCtrl->SetReport(m_copy.get());
    FReportCtrl->CalcSize();
    Status[0]->setText(QStringLiteral("报表名称:") + report.PageName());
    Status[1]->setText(QStringLiteral("选择对象:") + what);
    LabHint->setText(QStringLiteral("选择") + what + QLatin1Char(':'));
    if (!what.isEmpty())
        setWindowTitle(QStringLiteral("请选择:") + what);
}

// Runs the picker modally; returns the edit's text when accepted and an empty string otherwise.
QString TZrEdSelectForm::Execute(TZrReport &report, int mode, const QString &what, QWidget *parent)
{
    TZrEdSelectForm form(parent);
    form.Load(report, mode, what);
    return form.exec() == QDialog::Accepted ? form.Ed1->text() : QString();
}

void TZrEdSelectForm::SelectionChanged()
{
    const TZrSheetEditor &sheet = FReportCtrl->Sheet();
    if (!sheet.HasSelection())
        return;
    QString text;
    if (m_mode >= 2) {
        const TZrRect bounds = sheet.GetSelectionBounds();
        text = QStringLiteral("%1:%2,%3:%4").arg(bounds.Top + 1).arg(bounds.Left + 1).arg(bounds.Bottom + 1).arg(bounds.Right + 1);
    } else {
        // Lower modes take the first selected cell as "line:cell", one-based.
        const TZrReportCell *cell = sheet.Selection().front();
        text = QStringLiteral("%1:%2").arg(cell->Line()->Index() + 1).arg(cell->Index() + 1);
    }
    Ed1->setText(text);
    Status[2]->setText(QStringLiteral("选择区域:") + text);
}

// The dialog stays open while no selection text exists, so an accepted result is never empty.
void TZrEdSelectForm::accept()
{
    if (Ed1->text().isEmpty()) {
        ZrShowInfo(QStringLiteral("请在单元格上单击或拖动进行选取!"));
        return;
    }
    QDialog::accept();
}

// ---- style dialog

TDglStylerManager::TDglStylerManager(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TDglStylerManager"));
    setWindowTitle(QStringLiteral("报表样式设置"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    ClassListBox = new QListWidget(this);
    ClassListBox->setObjectName(QStringLiteral("ClassListBox"));
    ClassListBox->setMaximumWidth(150);
    // A small page with ruled lines in front of every kind's name.
    QPixmap picture(18, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::darkBlue);
        painter.setBrush(Qt::white);
        painter.drawRect(2, 1, 12, 13);
        for (int y = 4; y <= 11; y += 3)
            painter.drawLine(4, y, 12, y);
    }
    // One row per registered kind, so a row number is also the kind's index into m_scratch.
    for (int k = 0; k < ZrStylerManager().Count(); ++k)
        ClassListBox->addItem(new QListWidgetItem(QIcon(picture), ZrStylerManager().GetItem(k).StylerName));
    body->addWidget(ClassListBox);
    PanelStyle = new QWidget(this);
    PanelStyle->setObjectName(QStringLiteral("PanelStyle"));
    // PanelStyle gets a layout here so that ShowKind can add editor panels through layout().
    new QVBoxLayout(PanelStyle);
    PanelStyle->setMinimumSize(380, 420);
    body->addWidget(PanelStyle, 1);
    layout->addLayout(body, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    OkCmd = ZrNamedButton(QStringLiteral("确定"), "OkCmd", this);
    CancelCmd = ZrNamedButton(QStringLiteral("取消"), "CancelCmd", this);
    OkCmd->setDefault(true);
    row->addWidget(OkCmd);
    row->addWidget(CancelCmd);
    layout->addLayout(row);
    connect(OkCmd, &QPushButton::clicked, this, &TDglStylerManager::accept);
    connect(CancelCmd, &QPushButton::clicked, this, &TDglStylerManager::reject);
    // Ignores clicks before SetReport and re-selection of the shown row; otherwise the open
    // editor's values go into its scratch style first, so switching back keeps them.
    connect(ClassListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row == m_shown || !m_report)
            return;
        if (m_editor)
            m_editor->Apply();
        // With no source, the new kind shows its own scratch style as it was last left.
        ShowKind(row, nullptr);
    });
}

TDglStylerManager::~TDglStylerManager() { CloseEditor(); }

// Must run before the dialog is used: it makes one scratch style per kind and opens the kind of
// the report's current style.
void TDglStylerManager::SetReport(TZrReport &report)
{
    m_report = &report;
    m_scratch.clear();
    for (int k = 0; k < ZrStylerManager().Count(); ++k)
        m_scratch.push_back(ZrStylerManager().GetItem(k).Make(&report));
    // If no registered kind has this class name, no editor is shown and accept does nothing.
    const QString own = QString::fromLatin1(report.Style().ClassName());
    for (int k = 0; k < ZrStylerManager().Count(); ++k)
        if (ZrStylerManager().GetItem(k).ClassName == own) {
            ShowKind(k, &report.Style());
            return;
        }
}

// The editor always edits a scratch style; the report's own style changes only in accept.
void TDglStylerManager::ShowKind(int index, const TZrStyle *source)
{
    TZrStyle &scratch = *m_scratch[index];
    // Copies the source in, unless the source is the scratch style itself.
    if (source && source != &scratch)
        scratch.Assign(*source);
    // The old editor is closed before its replacement is made, so PanelStyle holds only one panel.
    CloseEditor();
    m_editor = NewEditor(ZrStylerManager().GetItem(index).ClassName, this);
    m_editor->Init(*m_report, scratch);
    // Adding to the layout reparents PanelSet into PanelStyle.
    PanelStyle->layout()->addWidget(m_editor->PanelSet);
    m_editor->PanelSet->show();
    m_shown = index;
    {
        // Signals are blocked so that selecting the row does not run the row-change handler again.
        const QSignalBlocker block(ClassListBox);
        ClassListBox->setCurrentRow(index);
    }
    // Band edits (Tag 1) and the cross area (Tag 3) open the cell picker from their button.
    for (TZrListEdit *edit : m_editor->PanelSet->findChildren<TZrListEdit *>())
        if (edit->Tag != 0)
            edit->OnBtnClick = [this, edit] { PickCell(edit); };
}

// Closing does nothing when no editor is open.
void TDglStylerManager::CloseEditor()
{
    if (!m_editor)
        return;
    // The panel goes back to its form, which releases both.
    m_editor->PanelSet->setParent(m_editor);
    delete m_editor;
    m_editor = nullptr;
}

// A band edit's text change also ticks its check box through EditChanged when the line is
// positive.
void TDglStylerManager::PickCell(TZrListEdit *edit)
{
    // The edit's tooltip names what is being picked, and Tag minus one sets the picker mode.
    const QString picked = TZrEdSelectForm::Execute(*m_report, edit->Tag - 1, edit->toolTip(), this);
    if (picked.isEmpty())
        return;
    // Tag 1 keeps the part before the first colon ("7:3" gives "7"), Tag 2 the part after it
    // ("3"), and any other Tag the whole text.
    if (edit->Tag == 1)
        edit->setText(picked.section(QLatin1Char(':'), 0, 0));
    else if (edit->Tag == 2)
        edit->setText(picked.section(QLatin1Char(':'), 1));
    else
        edit->setText(picked);
}

// Writes the edited scratch style into the report and closes the dialog.
void TDglStylerManager::accept()
{
    if (!m_editor || m_shown < 0)
        return;
    TZrStyle &scratch = *m_scratch[m_shown];
    // A refused Apply keeps the dialog open and the report unchanged.
    if (!m_editor->Apply())
        return;
    scratch.BuildDefaultBands();
    const TZrStylerItem &kind = ZrStylerManager().GetItem(m_shown);
    // A report whose style is of another kind first gets a new style of the chosen kind, which
    // then receives the scratch values.
    if (QString::fromLatin1(m_report->Style().ClassName()) != kind.ClassName)
        m_report->SetStyle(kind.Make(m_report));
    m_report->Style().Assign(scratch);
    m_report->Style().InvalidateCtrl();
    CloseEditor();
    // The scratch styles are dropped after the copy, since they are made again by the next
    // SetReport.
    m_scratch.clear();
    QDialog::accept();
}

// Edits went only to scratch styles, so cancelling leaves the report's style as it was.
void TDglStylerManager::reject()
{
    CloseEditor();
    m_scratch.clear();
    QDialog::reject();
}
