/*
 * A two-way wizard dialog moves vouchers between the ledger and a comma-separated interface text
 * file, on six stacked pages that btnNextClick and btnPrevClick step through. Both directions
 * first show a subject-mapping grid, stored on the server per KindInWork and reloaded or saved
 * around the mapping page. Export asks the server for the voucher lines of a date range, lists
 * them in grdVoucherList and writes them to a timestamped file. Import reads the file into
 * grdState with the mapping applied, and CheckImportList must pass before RunImport can send the
 * rows. A successful import rewrites the file's header with a stamp that counts the imports. The
 * user can correct flagged cells first by double-clicking them.
 */
#include "uOtherVoucherInputOutWizard.h"

#include "AccountingPeriods.h"
#include "DataFields.h"
#include "ExEdit.h"
#include "GbkText.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SocketConnection.h"
#include "StringExGrid.h"
#include "VoucherInterfaceFile.h"
#include "Rights.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {

// The mapping grid's starting row count, header row included. An emptied grid therefore offers
// seven blank rows.
constexpr int kMappingRows = 8;
// CheckImportList compares each lookup output parameter with this marker. A match marks the item
// as unknown and colours its column yellow.
const QString kUnknown = QStringLiteral("#~HaveNo~#.");
const QColor kYellow(0xFF, 0xFF, 0x00);   // $00FFFF

// Hint, Refuse and Ask wrap ShowMessageForm with fixed titles, button sets and icons.
void Hint(const QString &text, const QString &icon = QString())
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), icon);
}

void Refuse(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// True only when the form returns "myok". Cancelling or closing the form counts as no.
bool Ask(const QString &text)
{
    return ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
           == QLatin1String("myok");
}

// Columns are addressed by ColIndex: hiding one moves it to the grid's end.
void ColourColumn(TStringExGrid *grid, int colIndex, const QColor &colour)
{
    grid->SetColColor(grid->ColIndexToPos(colIndex), colour);
}

QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// ImportVouchers (ours alone): the whole list in one server transaction.
int ImportVouchers(const QString &rows, bool again, QString &message)
{
    // The flag "1" asks the server to import again a file that was already imported. An empty
    // string asks for a first import.
    return DataModule1->GetAppServer().ImportVouchers(rows, again ? QStringLiteral("1") : QString(), message);
}

// The year of SetState::StartDate. A start date that is not in ISO form falls back to the current
// year. Both the export header and the import stamp carry this value.
QString FiscalYear()
{
    const QDate date = QDate::fromString(SetState::StartDate(), Qt::ISODate);
    return QString::number(date.isValid() ? date.year() : QDate::currentDate().year());
}

} // namespace

// Builds every page and button before any choice is made. The tail then sets the page, texts and
// dates for Direction (1 imports, anything else exports) and moves straight past the choice page.
TfrmOtherVoucherInputOutWizard::TfrmOtherVoucherInputOutWizard(int ADirection, QWidget *parent)
    : TfrmBaseEditForm(parent), Direction(ADirection)
{
    lblCaption = new QLabel(this);
    QFont big = lblCaption->font();
    big.setBold(true);
    lblCaption->setFont(big);
    lblMemo = Note(QString(), this);
    nbNavigator = new QStackedWidget(this);

    auto *choice = new QWidget;
    rdoExport = new QRadioButton(QStringLiteral("导出凭证"), choice);
    rdoImport = new QRadioButton(QStringLiteral("导入凭证"), choice);
    rdoImport->setChecked(true);
    MemoImport = Note(QStringLiteral("    将其它产品生成的凭证导入\n到本系统中，供系统使用。"), choice);
    MemoExport = Note(QStringLiteral("    将本系统生成的凭证导出到\n一个文本文件中，供其它产品导\n入使用"), choice);
    auto *choiceLayout = new QVBoxLayout(choice);
    for (QWidget *w : std::initializer_list<QWidget *>{rdoImport, rdoExport, MemoImport, MemoExport})
        choiceLayout->addWidget(w);
    choiceLayout->addStretch();

    auto *loadFile = new QWidget;
    edtVoucherFile = new TExEdit(loadFile);
    auto *loadLayout = new QVBoxLayout(loadFile);
    loadLayout->addWidget(new QLabel(QStringLiteral("请选择需要导入的凭证文件"), loadFile));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件名"), loadFile));
    fileRow->addWidget(edtVoucherFile);
    loadLayout->addLayout(fileRow);
    loadLayout->addStretch();
    // A cancelled dialog returns an empty name, which keeps the typed path.
    connect(edtVoucherFile, &TCustomExEdit::OnButtonClick, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), edtVoucherFile->text(),
                                                            QStringLiteral("文本文件 (*.txt *.TXT);;所有文件 (*)"));
        if (!chosen.isEmpty())
            edtVoucherFile->setText(chosen);
    });

    auto *advance = new QWidget;
    lblOtherOption = new QLabel(advance);
    auto *extras = new QGroupBox(QStringLiteral("导出辅助信息"), advance);
    chkDept = new QCheckBox(QStringLiteral("部    门"), extras);
    chkEType = new QCheckBox(QStringLiteral("经 办 人"), extras);
    chkBType = new QCheckBox(QStringLiteral("往来单位"), extras);
    chkQTY = new QCheckBox(QStringLiteral("数    量"), extras);
    auto *extrasLayout = new QHBoxLayout(extras);
    for (QCheckBox *box : {chkDept, chkEType, chkBType, chkQTY}) {
        box->setChecked(true);
        extrasLayout->addWidget(box);
    }
    auto *format = new QGroupBox(QStringLiteral("辅助信息格式"), advance);
    rdoNumber = new QRadioButton(QStringLiteral("编    号"), format);
    rdoFullName = new QRadioButton(QStringLiteral("名    称"), format);
    rdoNumber->setChecked(true);
    auto *formatLayout = new QHBoxLayout(format);
    formatLayout->addWidget(rdoNumber);
    formatLayout->addWidget(rdoFullName);
    auto *mapping = new QGroupBox(QStringLiteral("对应科目设置"), advance);
    RadioButton3 = new QRadioButton(QStringLiteral("使用科目自动对应"), mapping);
    RadioButton4 = new QRadioButton(QStringLiteral("禁用科目对应"), mapping);
    RadioButton3->setChecked(true);
    // Editing is on so that codes can be typed into the mapping grid. The link grid keeps the
    // subject id and the stored row id beside each visible row.
    sgAtyeConvert = new TStringExGrid(mapping);
    sgAtyeConvert->SetOptions(sgAtyeConvert->Options() | goEditing);
    sgAtyeConvert->SetCreateLinkGrid(true);
    popmAConvert = new QMenu(this);
    auto *mappingLayout = new QVBoxLayout(mapping);
    auto *mappingChoice = new QHBoxLayout;
    mappingChoice->addWidget(RadioButton3);
    mappingChoice->addWidget(RadioButton4);
    mappingLayout->addLayout(mappingChoice);
    mappingLayout->addWidget(sgAtyeConvert);
    auto *advanceLayout = new QVBoxLayout(advance);
    advanceLayout->addWidget(lblOtherOption);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(extras);
    optionRow->addWidget(format);
    advanceLayout->addLayout(optionRow);
    advanceLayout->addWidget(mapping, 1);

    auto *selectDate = new QWidget;
    auto *standard = new QGroupBox(QStringLiteral("请选择导出凭证格式标准"), selectDate);
    rdBz = new QRadioButton(QStringLiteral("本系统标准格式"), standard);
    rbYY = new QRadioButton(QStringLiteral("用友格式"), standard);
    rdBz->setChecked(true);
    auto *standardLayout = new QHBoxLayout(standard);
    standardLayout->addWidget(rdBz);
    standardLayout->addWidget(rbYY);
    auto *range = new QGroupBox(QStringLiteral("请选择导出凭证日期范围"), selectDate);
    dtpBeginDate = new QDateEdit(range);
    dtpEndDate = new QDateEdit(range);
    auto *rangeLayout = new QHBoxLayout(range);
    for (QDateEdit *picker : {dtpBeginDate, dtpEndDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    rangeLayout->addWidget(dtpBeginDate);
    rangeLayout->addWidget(new QLabel(QStringLiteral("至"), range));
    rangeLayout->addWidget(dtpEndDate);
    auto *folder = new QGroupBox(QStringLiteral("导出到文件夹"), selectDate);
    edtExportFolder = new TExEdit(folder);
    // Defaults to the user's documents folder. WriteExportFile joins the file name to whatever
    // path this holds when Run is pressed.
    edtExportFolder->setText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    (new QHBoxLayout(folder))->addWidget(edtExportFolder);
    connect(edtExportFolder, &TCustomExEdit::OnButtonClick, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("导出到文件夹"), edtExportFolder->text());
        if (!chosen.isEmpty())
            edtExportFolder->setText(chosen);
    });
    auto *dateLayout = new QVBoxLayout(selectDate);
    dateLayout->addWidget(standard);
    dateLayout->addWidget(range);
    dateLayout->addWidget(folder);
    dateLayout->addStretch();

    auto *view = new QWidget;
    labHint = new QLabel(view);
    grdVoucherList = new TStringExGrid(view);
    auto *viewLayout = new QVBoxLayout(view);
    viewLayout->addWidget(labHint);
    viewLayout->addWidget(grdVoucherList, 1);

    auto *run = new QWidget;
    lbFileTitl = new QLabel(QStringLiteral("进度"), run);
    lblErrorHint = new QLabel(QStringLiteral("(双击修改导入信息)"), run);
    Label1 = new QLabel(QStringLiteral("请先进行数据检查，才能使用导入功能！"), run);
    Label1->setStyleSheet(QStringLiteral("color: red"));
    pbProgress = new QProgressBar(run);
    grdState = new TStringExGrid(run);
    ltbErrorMessage = new QListWidget(run);
    ltbErrorMessage->hide();
    rdoImportList = new QRadioButton(QStringLiteral("显示导入列表"), run);
    rdoErrorList = new QRadioButton(QStringLiteral("显示导入出错信息"), run);
    rdoImportList->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("单个修改"), run);
    auto *runLayout = new QVBoxLayout(run);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(lbFileTitl);
    progressRow->addWidget(pbProgress, 1);
    runLayout->addLayout(progressRow);
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(Label1);
    hintRow->addStretch();
    hintRow->addWidget(lblErrorHint);
    runLayout->addLayout(hintRow);
    runLayout->addWidget(grdState, 1);
    runLayout->addWidget(ltbErrorMessage, 1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(rdoImportList);
    listRow->addWidget(rdoErrorList);
    listRow->addStretch();
    listRow->addWidget(CheckBox1);
    runLayout->addLayout(listRow);
    // The run's failure lines take the list's place while asked for.
    connect(rdoErrorList, &QRadioButton::toggled, this, [this](bool errors) {
        ltbErrorMessage->setVisible(errors);
        grdState->setVisible(!errors);
    });

    // The order of these pages is the index that the pg page constants used in navigation address.
    for (QWidget *page : {choice, loadFile, advance, selectDate, view, run})
        nbNavigator->addWidget(page);

    btnNext = new QPushButton(QStringLiteral("下一步(&N)"), this);
    btnPrev = new QPushButton(QStringLiteral("上一步(&P)"), this);
    btnRun = new QPushButton(QStringLiteral("开始(&R)"), this);
    btnClose = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnSaveError = new QPushButton(QStringLiteral("数据检查"), this);
    btnSaveError->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveError);
    buttons->addStretch();
    for (QPushButton *button : {btnPrev, btnNext, btnRun, btnClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(lblMemo);
    layout->addWidget(nbNavigator, 1);
    layout->addLayout(buttons);
    // The layout is fixed because the grids scroll inside their pages rather than growing the
    // dialog.
    setFixedSize(482, 380);

    connect(btnNext, &QPushButton::clicked, this, &TfrmOtherVoucherInputOutWizard::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &TfrmOtherVoucherInputOutWizard::btnPrevClick);
    connect(btnRun, &QPushButton::clicked, this, &TfrmOtherVoucherInputOutWizard::btnRunClick);
    connect(btnSaveError, &QPushButton::clicked, this, &TfrmOtherVoucherInputOutWizard::btnSaveErrorClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdState, &TCustomExGrid::OnDblClick, this, &TfrmOtherVoucherInputOutWizard::grdStateDblClick);
    connect(sgAtyeConvert, &TCustomExGrid::OnDblClick, this, &TfrmOtherVoucherInputOutWizard::sgAtyeConvertPick);
    // A plain click marks the mapping as changed too. Leaving the mapping page after any click
    // asks whether to save.
    connect(sgAtyeConvert, &TCustomExGrid::OnClick, this, [this] { MappingModified = true; });
    connect(sgAtyeConvert, &TCustomExGrid::OnEdited, this, [this] { MappingModified = true; });

    // The visible grid and its link grid always get the same row count, so row numbers address
    // both alike.
    popmAConvert->addAction(QStringLiteral("添加一条空白记录"), this, [this] {
        sgAtyeConvert->SetRowCount(sgAtyeConvert->RowCount() + 1);
        sgAtyeConvert->LinkGrid()->SetRowCount(sgAtyeConvert->RowCount());
    });
    popmAConvert->addAction(QStringLiteral("删除该项对应关系"), this, [this] {
        const int row = sgAtyeConvert->Row();
        bool any = false;
        for (int c = 1; c <= 3; ++c)
            any = any || !sgAtyeConvert->Cells(c, row).trimmed().isEmpty();
        // Deletion needs a data row with text in one of columns 1 to 3, and it keeps at least one
        // data row. With only the header and one row left, nothing is deleted.
        if (row >= 1 && any && sgAtyeConvert->RowCount() > 2) {
            sgAtyeConvert->DeleteRow(row);
            sgAtyeConvert->LinkGrid()->DeleteRow(row);
            MappingModified = true;
        }
    });
    popmAConvert->addAction(QStringLiteral("清空所有对应关系"), this, [this] {
        if (!Ask(QStringLiteral("是否删除当前所有的科目对应关系记录？")))
            return;
        // SetUpMapping resets both grids to kMappingRows empty rows. The server copy is untouched
        // until SaveSubjectMapping runs.
        SetUpMapping();
        MappingModified = true;
    });
    popmAConvert->addAction(QStringLiteral("重新导入对应关系"), this, [this] {
        // Reloading from the server discards unsaved edits, so the grid then matches the stored
        // mapping.
        LoadSubjectMapping();
        MappingModified = false;
    });
    sgAtyeConvert->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgAtyeConvert, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popmAConvert->popup(sgAtyeConvert->mapToGlobal(at)); });

    // Opening: the page of the direction, with page 0 passed at once.
    btnPrev->setEnabled(false);
    btnNext->setEnabled(true);
    btnRun->setEnabled(false);
    (Direction == 1 ? rdoImport : rdoExport)->setChecked(true);
    setWindowTitle(Direction == 1 ? QStringLiteral("凭证导入向导") : QStringLiteral("凭证导出向导"));
    lblMemo->setText(Direction == 1 ? QStringLiteral("本功能允许用户导入本系统财务凭证接口文件和用友U8凭证接口文件！")
                                    : QStringLiteral("本功能允许用户导出本系统财务凭证接口文件和用友U8凭证接口文件！"));
    lblCaption->setText(windowTitle());
    MemoImport->setVisible(Direction == 1);
    MemoExport->setVisible(Direction != 1);
    QString first, last;
    // The current accounting period gives the default export range. Either end that does not parse
    // as an ISO date becomes today.
    GetCurrentPeriodDates(first, last);
    const QDate from = QDate::fromString(first, Qt::ISODate), to = QDate::fromString(last, Qt::ISODate);
    dtpBeginDate->setDate(from.isValid() ? from : QDate::currentDate());
    dtpEndDate->setDate(to.isValid() ? to : QDate::currentDate());
    nbNavigator->setCurrentIndex(pgChoice);
    btnNextClick();
    // btnNextClick from the choice page loads no mapping, so the flag starts cleared.
    MappingModified = false;
    FormCreate();
}

void TfrmOtherVoucherInputOutWizard::SetUpList(TStringExGrid *Grid, bool Export)
{
    // Captions are keyed by column index. Any index below kColumns without a caption is hidden
    // below.
    static const QHash<int, QString> headings{
        {0, QStringLiteral("状态")},      {1, QStringLiteral("制单日期 ")}, {2, QStringLiteral("凭证类别")},
        {3, QStringLiteral("凭证号")},    {4, QStringLiteral("附件张数")},  {5, QStringLiteral("摘要")},
        {6, QStringLiteral("科目编码")},  {7, QStringLiteral("借方金额")},  {8, QStringLiteral("贷方金额")},
        {12, QStringLiteral("制单人姓名")}, {16, QStringLiteral("部门")},  {17, QStringLiteral("经办人")},
        {18, QStringLiteral("供应商")},   {19, QStringLiteral("客户")},    {20, QStringLiteral("数量")}};
    Grid->ClearGrid();
    Grid->SetColCount(kColumns);
    Grid->SetRowCount(2);
    // On export the four auxiliary columns tell whether they will hold codes or names, following
    // rdoFullName.
    const QString suffix = rdoFullName->isChecked() ? QStringLiteral("名称") : QStringLiteral("编号");
    for (int c = 0; c < kColumns; ++c) {
        QString caption = headings.value(c);
        if (Export && c >= colDept && c <= colCustomer)
            caption += suffix;
        Grid->GridCols()[Grid->ColIndexToPos(c)]->SetCaption(caption);
        ColourColumn(Grid, c, Qt::white);
    }
    // Each column is found again through ColIndexToPos before it is hidden, because hiding moves
    // it to the grid's end.
    for (int c = kColumns - 1; c >= 0; --c)
        if (!headings.contains(c))
            Grid->HideCol(Grid->ColIndexToPos(c));
}

// The caption order follows the direction. Import puts the file's code in column 1 and the local
// subject in columns 2 and 3. Export puts the local subject in 1 and 2 and the code to export in
// 3.
void TfrmOtherVoucherInputOutWizard::SetUpMapping()
{
    const bool import = Direction == 1;
    const QStringList captions = import ? QStringList{QStringLiteral("序号"), QStringLiteral("文件中科目编码"),
                                                      QStringLiteral("对应科目编码"), QStringLiteral("对应科目名称")}
                                        : QStringList{QStringLiteral("序号"), QStringLiteral("科目编码"),
                                                      QStringLiteral("科目名称"), QStringLiteral("对应导出科目编码")};
    sgAtyeConvert->ClearGrid();
    sgAtyeConvert->SetColCount(4);
    sgAtyeConvert->SetRowCount(kMappingRows);
    for (int c = 0; c < 4; ++c)
        sgAtyeConvert->GridCols()[c]->SetCaption(captions[c]);
    sgAtyeConvert->LinkGrid()->SetColCount(2);   // the subject's tree id, the mapping row's ID
    sgAtyeConvert->LinkGrid()->SetRowCount(kMappingRows);
}

// Starts from an empty grid, so nothing from an earlier kind or edit survives a reload.
void TfrmOtherVoucherInputOutWizard::LoadSubjectMapping()
{
    SetUpMapping();
    TQueryDataSet ds;
    // With no stored mapping for KindInWork, the blank grid from SetUpMapping is left in place.
    if (CallVoucherMapping(ds, {.Mode = QStringLiteral("S"), .Kind = KindInWork}, TProcedureMode::Open) == resultcode::kNotFound)
        return;
    int row = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++row;
        // Keeps one empty row below the last loaded one. For example, with eight rows, loading row
        // 7 grows both grids to nine.
        if (row >= sgAtyeConvert->RowCount() - 1) {
            sgAtyeConvert->SetRowCount(row + 2);
            sgAtyeConvert->LinkGrid()->SetRowCount(row + 2);
        }
        const auto text = [&ds](const char *name) { return ds.FieldByName(QLatin1String(name)).AsString(); };
        const QString code = text("CodeName"), name = text("LongName"), other = text("AtypeID2");
        // The stored AtypeID2 code goes into the column of the other system's code for this
        // direction: column 1 on import, column 3 on export.
        sgAtyeConvert->SetRowCells(row, Direction == 1 ? QStringList{QString::number(row), other, code, name}
                                                       : QStringList{QString::number(row), code, name, other});
        sgAtyeConvert->LinkGrid()->SetRowCells(row, {text("AtypeID1"), text("ID")});
    }
}

// Replaces the stored mapping for KindInWork whole. Mode "D" clears it first, then every complete
// row is inserted again with Mode "I".
void TfrmOtherVoucherInputOutWizard::SaveSubjectMapping()
{
    TQueryDataSet clear;
    CallVoucherMapping(clear, {.Mode = QStringLiteral("D"), .Kind = KindInWork}, TProcedureMode::Execute);
    // The column of the other system's code, matching the captions set in SetUpMapping.
    const int codeColumn = Direction == 1 ? 1 : 3;
    for (int row = 1; row < sgAtyeConvert->RowCount(); ++row) {
        const QString subject = sgAtyeConvert->LinkGrid()->Cells(0, row).trimmed();
        const QString code = sgAtyeConvert->Cells(codeColumn, row).trimmed();
        // A row is stored only when it has both a local subject id, set by picking, and a code.
        // Rows with one side only are dropped on save.
        if (subject.isEmpty() || code.isEmpty())
            continue;
        TQueryDataSet insert;
        CallVoucherMapping(insert, {.Mode = QStringLiteral("I"), .Kind = KindInWork, .SubjectID1 = subject, .SubjectID2 = code},
                           TProcedureMode::Execute);
    }
}

// Double-click handler of the mapping grid. It opens the subject picker only on the local
// subject's code or name columns of a data row.
void TfrmOtherVoucherInputOutWizard::sgAtyeConvertPick()
{
    const int col = sgAtyeConvert->Col(), row = sgAtyeConvert->Row();
    const bool import = Direction == 1;
    if (row < 1 || (import ? (col != 2 && col != 3) : (col != 1 && col != 2)))
        return;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'B', u'A', u'0', QString(), QString(), QString(), pickSubjectTree, chosen) || chosen.isEmpty())
        return;
    const int codeAt = import ? 2 : 1;
    sgAtyeConvert->SetCells(codeAt, row, chosen[0].CodeName);
    sgAtyeConvert->SetCells(codeAt + 1, row, chosen[0].LongName);
    // The picked subject's id goes into the link grid. SaveSubjectMapping reads that id, so a code
    // typed by hand without picking is not saved.
    sgAtyeConvert->LinkGrid()->SetCells(0, row, chosen[0].SelfID);
    // Moves the cursor to the other system's code cell, which is the next one to fill in.
    sgAtyeConvert->SetCol(import ? 1 : 3);
    MappingModified = true;
}

// Advances one page and sets which buttons apply. Each case validates or loads what the next page
// needs. A failed check returns without moving.
void TfrmOtherVoucherInputOutWizard::btnNextClick()
{
    switch (nbNavigator->currentIndex()) {
    case pgChoice:
        if (rdoExport->isChecked())
            lblOtherOption->setText(QStringLiteral("请选择要导出凭证的辅助信息 设置科目对应关系"));
        nbNavigator->setCurrentIndex(rdoImport->isChecked() ? pgImportLoadFile : pgExportSelectDate);
        break;
    case pgImportLoadFile: {
        // The file is checked only for a name, existence and a recognised first line. The full
        // parse happens later in LoadImportFile.
        const QString name = edtVoucherFile->text().trimmed();
        if (name.isEmpty())
            return Refuse(QStringLiteral("必须输入一个有效的文件名！"));
        QFile file(name);
        if (!file.exists())
            return Refuse(QStringLiteral("凭证文件不存在，请重新输入一个有效的文件名！"));
        // The header line is decoded from GBK before IsInterfaceHeader sees it. A file that cannot
        // be opened gives an empty line and is refused.
        const QByteArray first = file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
        if (!IsInterfaceHeader(FromGbk(first).trimmed()))
            return Refuse(QStringLiteral("该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！"));
        m_importFile = name;
        nbNavigator->setCurrentIndex(pgAdvance);
        btnPrev->setEnabled(true);
        // rdBz is on the export date page, so on import this uses its current state.
        // LoadImportFile later sets KindInWork from the file's header.
        KindInWork = rdBz->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
        LoadSubjectMapping();
        // Auxiliary export options have no meaning on import, so they are greyed out here. The
        // export branch enables them again.
        for (QWidget *w : std::initializer_list<QWidget *>{chkDept, chkEType, chkBType, chkQTY, rdoNumber, rdoFullName})
            w->setEnabled(false);
        lblOtherOption->setText(QStringLiteral("请设置导入文件的科目对应关系"));
        break;
    }
    case pgExportSelectDate:
        nbNavigator->setCurrentIndex(pgAdvance);
        btnPrev->setEnabled(true);
        KindInWork = rdBz->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
        LoadSubjectMapping();
        for (QWidget *w : std::initializer_list<QWidget *>{chkDept, chkEType, chkBType, chkQTY, rdoNumber, rdoFullName})
            w->setEnabled(true);
        break;
    case pgAdvance:
        // Declining the save reloads the stored mapping, so the list below is built with the saved
        // mapping either way.
        if (MappingModified) {
            if (Ask(QStringLiteral("是保存当前科目对应关系设置？"))) {
                SaveSubjectMapping();
            } else {
                LoadSubjectMapping();
                MappingModified = false;
            }
        }
        // Export goes straight to the list with Run enabled. Import loads the file onto the run
        // page, and Run stays off until a data check passes.
        if (Direction == 2) {
            FillExportList();
            nbNavigator->setCurrentIndex(pgViewVoucher);
            btnNext->setEnabled(false);
            btnRun->setEnabled(true);
        } else {
            if (!LoadImportFile(m_importFile))
                return;
            btnSaveError->show();
            nbNavigator->setCurrentIndex(pgRun);
            btnNext->setEnabled(false);
            btnRun->setEnabled(false);
        }
        break;
    default:
        break;
    }
}

// Steps back one page. The choice page is never returned to, so Prev is disabled on the file and
// date pages.
void TfrmOtherVoucherInputOutWizard::btnPrevClick()
{
    switch (nbNavigator->currentIndex()) {
    case pgAdvance:
        nbNavigator->setCurrentIndex(Direction == 1 ? pgImportLoadFile : pgExportSelectDate);
        btnPrev->setEnabled(false);
        break;
    case pgViewVoucher:
    case pgRun:
        // Leaving the list or run page disables Run again. Coming forward re-lists or reloads, so
        // a passed check does not carry over.
        nbNavigator->setCurrentIndex(pgAdvance);
        btnNext->setEnabled(true);
        btnRun->setEnabled(false);
        btnSaveError->hide();
        break;
    default:
        break;
    }
}

void TfrmOtherVoucherInputOutWizard::btnRunClick()
{
    if (Direction == 1)
        RunImport();
    else
        WriteExportFile();
}

// Run becomes available only after a check that finds nothing to fix. CorrectCell disables it
// again after any edit.
void TfrmOtherVoucherInputOutWizard::btnSaveErrorClick()
{
    if (CheckImportList())
        btnRun->setEnabled(true);
}

// Rebuilds the export list from the server for the chosen date range and counts the distinct
// vouchers in it.
void TfrmOtherVoucherInputOutWizard::FillExportList()
{
    SetUpList(grdVoucherList, true);
    TQueryDataSet ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kind "3" asks for the lines without subject mapping when RadioButton4 is chosen. Otherwise
    // the mapping of KindInWork applies.
    const QString kind = RadioButton4->isChecked() ? QStringLiteral("3") : KindInWork;
    CallVoucherMapping(ds,
                       {.Mode = QStringLiteral("A"),
                        .Kind = kind,
                        .StartDate = dtpBeginDate->date().toString(Qt::ISODate),
                        .EndDate = dtpEndDate->date().toString(Qt::ISODate)},
                       TProcedureMode::Open);
    TExportOptions options;
    // KindInWork "1" selects the outside format, the same test that WriteExportFile and
    // StampImportedFile use.
    options.OutsideKind = KindInWork == QLatin1String("1");
    options.Departments = chkDept->isChecked();
    options.Handlers = chkEType->isChecked();
    options.Units = chkBType->isChecked();
    options.Quantities = chkQTY->isChecked();
    options.FullNames = rdoFullName->isChecked();
    // One header row, one row per record and one closing empty row. An empty result still leaves
    // two rows.
    grdVoucherList->SetRowCount(std::max(2, ds.RecordCount() + 2));
    int row = 0, vouchers = 0;
    QString number = QStringLiteral("-1"), type = QStringLiteral("-1");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QStringList fields =
            ExportFields([&ds](const char *column) { return ds.FieldByName(QLatin1String(column)).AsString(); }, options);
        grdVoucherList->SetRowCells(++row, QStringList{QString()} + fields);
        // A new voucher starts whenever the number or the type changes from the line before. For
        // example, lines typed (A,1), (A,1), (A,2) and (B,2) count as three vouchers.
        if (fields[2] != number || fields[1] != type) {
            ++vouchers;
            number = fields[2];
            type = fields[1];
        }
    }
    QApplication::restoreOverrideCursor();
    labHint->setText(QStringLiteral("凭证张数:") + QString::number(vouchers));
}

// Writes every listed line to a new file in the chosen folder. It returns false, with no message,
// when the file cannot be written.
bool TfrmOtherVoucherInputOutWizard::WriteExportFile()
{
    const bool outside = KindInWork == QLatin1String("1");
    // The name carries the time down to milliseconds, so each export makes a new file rather than
    // overwriting an earlier one.
    const QString name = QDir(edtExportFolder->text().trimmed()).filePath(
        (outside ? QStringLiteral("用友U8接口（") : QStringLiteral("Ledra接口（"))
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz")) + QStringLiteral("）.TXT"));
    // The header line holds the fields below in this order, and its version tag follows
    // KindInWork.
    const QString header = QStringList{QStringLiteral("凭证输出"), outside ? QStringLiteral("V800") : QStringLiteral("V2005"),
                                       QString(), SetState::CompanyName(), FiscalYear()}
                               .join(QLatin1Char(','));
    QList<QStringList> rows;
    for (int row = 1; row < grdVoucherList->RowCount(); ++row) {
        QStringList cells;
        for (int c = 1; c <= kInterfaceFields; ++c)
            cells << grdVoucherList->Cells(c, row);
        // Every non-empty row is marked as exported in the list before the file is written, so a
        // failed write still shows the mark.
        if (!cells.join(QString()).isEmpty())
            grdVoucherList->SetCells(colStatus, row, QStringLiteral("已导出"));
        rows << (cells.join(QString()).isEmpty() ? QStringList{} : cells);
    }
    // The closing empty row of the list gives the file's closing empty line.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves no partial file.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteInterfaceFile(header, rows)) < 0 || !file.commit())
        return false;
    ExportedFile = name;
    Hint(QStringLiteral("数据文件成功导出，文件路径：") + name + QStringLiteral("。"));
    return true;
}

// Fills grdState from the interface file with the mapping applied. It returns false after showing
// the reason when the file cannot be read or parsed.
bool TfrmOtherVoucherInputOutWizard::LoadImportFile(const QString &FileName)
{
    SetUpList(grdState, false);
    ltbErrorMessage->clear();
    QFile file(FileName);
    TInterfaceFile read;
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !ReadInterfaceFile(file.readAll(), read, error)) {
        // ReadInterfaceFile's own message is shown when it gave one. An open failure shows the
        // missing-file text.
        Refuse(error.isEmpty() ? QStringLiteral("凭证文件不存在，请重新输入一个有效的文件名！") : error);
        return false;
    }
    KindInWork = read.Header.OutsideKind ? QStringLiteral("1") : QStringLiteral("2");
    // An unstamped file leaves ImportCount as it was.
    if (read.Header.Stamped)
        ImportCount = read.Header.ImportCount;
    lbFileTitl->setToolTip(read.Header.Info);
    lbFileTitl->setText(QStringLiteral("鼠标移动到此处察看导入文件信息"));
    // One row per file line plus the header and a closing empty row. RunImport relies on that last
    // row to stop one row early.
    grdState->SetRowCount(int(read.Lines.size()) + 2);
    int row = 0;
    for (const TInterfaceLine &line : read.Lines) {
        QStringList cells{QString()};
        // File fields start at grid column 1, since column 0 is the status. Short lines are padded
        // to the full column count.
        cells << line.Fields.mid(0, kImportFields);
        while (cells.size() < kColumns)
            cells << QString();
        // Each mapping row, in grid order, sees the code the rows before it left.
        for (int m = 1; m < sgAtyeConvert->RowCount(); ++m) {
            // For example, with rows mapping 1001 to 1002 and then 1002 to 1003, a line with 1001
            // ends as 1003. With the rows in the other order it stops at 1002.
            const QString fileCode = sgAtyeConvert->Cells(1, m);
            if (!fileCode.isEmpty() && fileCode == cells[colSubject])
                cells[colSubject] = sgAtyeConvert->Cells(2, m);
        }
        grdState->SetRowCells(++row, cells);
        grdState->SetRowColor(row, Qt::white);
    }
    return true;
}

// Checks every listed line on the server, marks each status and stores the ids that were found. It
// returns true only when no line failed.
bool TfrmOtherVoucherInputOutWizard::CheckImportList()
{
    bool passed = true;
    struct Item {
        int column, hidden;
        const char *param;
    };
    // Each visible column is paired with the hidden column that receives the id the server found,
    // and with the output parameter that carries it. Supplier and customer share colUnitID, so
    // when both are filled the customer's id, written later, stays.
    static const Item items[] = {{colMaker, colMakerID, "@InputOperName"}, {colHandler, colHandlerID, "@Etype"},
                                 {colSupplier, colUnitID, "@AAAAABY"},     {colCustomer, colUnitID, "@Ctype"},
                                 {colDept, colDeptID, "@Dtype"},           {colSubject, colSubjectID, "@Kmcode"}};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int row = 1; row < grdState->RowCount(); ++row) {
        // Rows without a voucher number are skipped, which includes the closing empty row.
        if (grdState->Cells(colNumber, row).isEmpty())
            continue;
        // Only the exact text "0" in both amounts counts as a zero line.
        const bool zero = grdState->Cells(colDebit, row) == QLatin1String("0") && grdState->Cells(colCredit, row) == QLatin1String("0");
        for (int c : {colDebit, colCredit})
            ColourColumn(grdState, c, zero ? kYellow : QColor(Qt::white));
        if (zero) {
            grdState->SetCells(colStatus, row, QStringLiteral("出错"));
            passed = false;
        }
        // Quantity is checked only when it parses to a non-zero amount. Blank or zero quantities
        // are not sent for checking.
        const auto quantity = InterfaceAmount(grdState->Cells(colQuantity, row));
        const bool checkQuantity = quantity && !quantity->isZero();
        const auto cell = [&](int i) { return grdState->Cells(items[i].column, row); };
        TQueryDataSet ds;
        // The six values go in the order of items. A non-zero result or a zero line fails the row.
        const bool lineOk = CheckImportLine(ds, {cell(0), cell(1), cell(2), cell(3), cell(4), cell(5)}, checkQuantity) == 0 && !zero;
        if (lineOk)
            grdState->SetCells(colStatus, row, QStringLiteral("通过检查"));
        else if (!zero)
            grdState->SetCells(colStatus, row, QStringLiteral("出错"));
        passed = passed && lineOk;
        // The output parameters are read even for failed rows, so the columns that caused the
        // failure are coloured.
        for (const Item &item : items) {
            const QString found = ds.Params.ParamByName(QLatin1String(item.param)).AsString().trimmed();
            const bool blank = grdState->Cells(item.column, row).trimmed().isEmpty();
            if (found == kUnknown) {
                ColourColumn(grdState, item.column, kYellow);
            } else {
                ColourColumn(grdState, item.column, Qt::white);
                // A blank cell keeps its hidden id as it was. Only a filled cell takes the
                // looked-up value.
                if (!blank)
                    grdState->SetCells(item.hidden, row, found);
            }
        }
    }
    QApplication::restoreOverrideCursor();
    Hint(passed ? QStringLiteral("数据检查成功!可以运行导入。")
                : QStringLiteral("检查出有未知信息，请变色的数据修改后再运行导入。"));
    return passed;
}

// Sends all listed rows to the server in one call. On success it reports the count and stamps the
// file; on failure nothing is written.
void TfrmOtherVoucherInputOutWizard::RunImport()
{
    ltbErrorMessage->clear();
    QList<QStringList> rows;
    // Stops before the closing empty row that LoadImportFile adds.
    for (int row = 1; row < grdState->RowCount() - 1; ++row) {
        QStringList fields;
        for (int c = 1; c <= kImportFields; ++c)
            fields << grdState->Cells(c, row);
        rows << fields;
    }
    bool again = false;
    // A file stamped earlier, or imported earlier in this session, needs consent and is then sent
    // as a repeat import.
    if (ImportCount > 0) {
        if (!Ask(QStringLiteral("该文件已经导入过%1次，是否再次导入？").arg(ImportCount)))
            return;
        again = true;
    }
    // A zero range shows a busy bar during the single blocking call. It is reset to 0–100
    // afterwards.
    pbProgress->setRange(0, 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    int result = ImportVouchers(JoinImportRows(rows), again, message);
    QApplication::restoreOverrideCursor();
    // When the server reports that a voucher number is taken, the user may resend the whole list
    // as a repeat. A second refusal is not asked about again.
    if (result == resultcode::kNumberTaken && !again && Ask(message + QStringLiteral("\n是否再次导入？"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = ImportVouchers(JoinImportRows(rows), true, message);
        QApplication::restoreOverrideCursor();
    }
    pbProgress->setRange(0, 100);
    pbProgress->reset();
    if (result < 0) {
        // Nothing was written: the file keeps its header and the reason is listed.
        ltbErrorMessage->addItem(message);
        Refuse(message);
        return;
    }
    Hint(QStringLiteral("有") + QString::number(result) + QStringLiteral("张凭证被导入成功"), QStringLiteral("info"));
    // The stamp records the new import count in the file, so the next load of that file asks
    // before importing again.
    StampImportedFile(m_importFile);
}

// Rewrites the file's first line as an import stamp and keeps the rest of the bytes. It returns
// false, leaving ImportCount unchanged, when the file cannot be read or written.
bool TfrmOtherVoucherInputOutWizard::StampImportedFile(const QString &FileName)
{
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    // The fields are the stamp text, the version tag, an empty field, the account set, the fiscal
    // year, the operator, the new import count and the time.
    const QString stamp = QStringList{QStringLiteral("凭证已引入"),
                                      KindInWork == QLatin1String("1") ? QStringLiteral("V800") : QStringLiteral("V2005"),
                                      QString(), DataModule1->GetAccountSetName(), FiscalYear(),
                                      DataModule1->GetOperatorName(), QString::number(ImportCount + 1),
                                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))}
                              .join(QLatin1Char(','));
    // The stamped copy replaces the file whole, never half-written.
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(ReplaceHeaderLine(bytes, stamp)) < 0 || !out.commit())
        return false;
    // Counting here too means a second run in the same session asks for consent even without
    // reloading the file.
    ++ImportCount;
    return true;
}

// Writes a picked value and its id into row Row. Unless CheckBox1 asks for a single change, every
// other row holding the same non-empty old value changes as well. For example, replacing code 1001
// in row 2 also replaces it in row 5.
void TfrmOtherVoucherInputOutWizard::CorrectCell(int Col, int Row, const QString &Text, const QString &ID)
{
    static const QHash<int, int> hidden{{colSubject, colSubjectID}, {colMaker, colMakerID}, {colDept, colDeptID},
                                        {colHandler, colHandlerID}, {colSupplier, colUnitID}, {colCustomer, colUnitID}};
    const QString old = grdState->Cells(Col, Row);
    for (int row = 1; row < grdState->RowCount(); ++row) {
        // An empty old value changes only the clicked row, so blank cells elsewhere are not
        // filled.
        if (row != Row && (CheckBox1->isChecked() || grdState->Cells(Col, row) != old || old.isEmpty()))
            continue;
        grdState->SetCells(Col, row, Text);
        grdState->SetCells(hidden.value(Col), row, ID);
    }
    ColourColumn(grdState, Col, Qt::white);
    btnRun->setEnabled(false);   // the list changed: check it again
}

// Opens the picker that fits the double-clicked column on a data row that has a voucher number,
// then applies the choice through CorrectCell.
void TfrmOtherVoucherInputOutWizard::grdStateDblClick()
{
    // Col() is a visible position. Going through GridCols turns it into the column's index, which
    // stays the same after hidden columns move.
    const int col = grdState->GridCols()[grdState->Col()]->ColIndex, row = grdState->Row();
    static const QHash<int, QChar> kinds{{colSubject, u'A'}, {colMaker, u'E'}, {colDept, u'D'},
                                         {colHandler, u'E'}, {colSupplier, u'S'}, {colCustomer, u'C'}};
    if (row < 1 || !kinds.contains(col) || grdState->Cells(colNumber, row).isEmpty())
        return;
    TAccBaseArray chosen;
    // Only the subject column asks the picker for the subject tree.
    const unsigned flags = col == colSubject ? unsigned(pickSubjectTree) : 0u;
    if (!SelectBasicInfo(u'B', kinds.value(col), u'0', QString(), QString(), QString(), flags, chosen) || chosen.isEmpty())
        return;
    // Subjects are written as their code and the other items as their full name, matching what the
    // file carries in those columns.
    CorrectCell(col, row, col == colSubject ? chosen[0].CodeName : chosen[0].LongName, chosen[0].SelfID);
}

// Opens the wizard modally for Direction, where 1 imports and any other value exports.
void ShowVoucherImportExport(int Direction, QWidget *parent)
{
    // Before the ledger is opened the module refuses, and no wizard is built.
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("系统还未开账，不能使用该模块。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    TfrmOtherVoucherInputOutWizard form(Direction, parent);
    form.exec();
}
