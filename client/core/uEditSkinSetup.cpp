/*
 * Edits the program's look: a skin chosen from the skin folder, the main window's background, the
 * grid colours and lines, the edit-box style and two window options. LoadSkinList fills the skin
 * list; LoadValues reads the client configuration and ClientLook into the controls and into a
 * demonstration grid and edit box; SaveValues writes them back, redraws the home page's background
 * and pushes the zebra settings to open edit forms. ShowInterfaceSettings runs these in that order
 * around a modal exec. The preview applies a skin file as the whole application's style sheet at
 * once; ChooseColor, ChoosePicture and ScreenSizeOverride are members that replace the standard
 * dialogs and the screen size.
 */
#include "uEditSkinSetup.h"

#include "ClientConfig.h"
#include "ClientLook.h"
#include "ExEdit.h"
#include "ProgramIdentity.h"
#include "StringExGrid.h"
#include "uBaseEditForm.h"
#include "uMessageForm.h"
#include "uWebNavigate.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>

namespace {

// LoadSkinList puts this text in row 1; SaveValues stores it as SkinFile when that row is chosen,
// and bbViewClick treats it as no style sheet.
const QString kDefaultSkin = QStringLiteral("（Windows默认界面）");
// Empty until SetSkinFolder is called, and SkinFolder then falls back to the program folder.
QString g_skinFolder;

QString BoolText(bool on)
{
    // Written into the configuration as the words True and False.
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QGroupBox *RadioGroup(QWidget *parent, const QString &title, const QStringList &items, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    // The group belongs to the box; each button's id is its position in items, from 0, which is
    // what NavigateIndex and EditStyleIndex compare with.
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

QString SkinFolder()
{
    // The folder is used as given, and bbViewClick appends a file name directly, so a folder set
    // through SetSkinFolder needs its trailing separator.
    return g_skinFolder.isEmpty() ? GetExeDir() + QStringLiteral("Skin/") : g_skinFolder;
}

void SetSkinFolder(const QString &folder)
{
    g_skinFolder = folder;
}

TfrmEditSkinSetup::TfrmEditSkinSetup(QWidget *parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmEditSkinSetup"));
    setWindowTitle(QStringLiteral("界面设置"));

    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    // One column, with row 0 as its header; the skin names fill rows from 1.
    MainGrid->SetColCount(1);
    MainGrid->SetFixedCols(0);
    MainGrid->SetCellAt(0, 0, QStringLiteral("界面风格"));
    MainGrid->SetColWidths(0, 180);
    MainGrid->setMinimumWidth(200);

    // Id 0 is the navigation background and id 1 the picture; SaveValues writes UseWebNavigate as
    // True only for id 0.
    gbNavigate = RadioGroup(this, QStringLiteral("主界面背景"), {QStringLiteral("使用导航背景"), QStringLiteral("使用图片背景")},
                            rgpNavigate);
    edtBackPicture = new TExEdit(this);
    edtBackPicture->setObjectName(QStringLiteral("edtBackPicture"));
    // The edit's button opens ChoosePicture through edtBackPictureButtonClick.
    edtBackPicture->Button().SetVisible(true);
    cbxUseZebra = new QCheckBox(QStringLiteral("显示彩色斑马线"), this);
    cbxUseCurrency = new QCheckBox(QStringLiteral("显示财务金额线"), this);
    cbxUseFixDecimal = new QCheckBox(QStringLiteral("显示固定小数位"), this);
    sbGridBodyColor = new QPushButton(QStringLiteral("表格颜色"), this);
    sbGridFooterColor = new QPushButton(QStringLiteral("总计行颜色"), this);
    sbGridZebraColor = new QPushButton(QStringLiteral("斑马线颜色"), this);
    gbEditFlat3D = RadioGroup(this, QStringLiteral("编辑框样式"),
                              {QStringLiteral("平坦样式编辑框"), QStringLiteral("下划线式编辑框"), QStringLiteral("立体样式编辑框")},
                              rgpEditFlat3D);
    cbxMaxWindows = new QCheckBox(QStringLiteral("自动最大化窗口"), this);
    cbxBaseTree = new QCheckBox(QStringLiteral("不显示树型分类"), this);
    GridDemo = new TStringExGrid(this);
    GridDemo->setObjectName(QStringLiteral("GridDemo"));
    edtEditDemo = new TExEdit(this);
    edtEditDemo->setObjectName(QStringLiteral("edtEditDemo"));
    edtEditDemo->SetAsString(QStringLiteral("样式演示"));
    bbYes = new QPushButton(QStringLiteral("确定(&S)"), this);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    bbView = new QPushButton(QStringLiteral("界面预览"), this);
    BitBtn1 = new QPushButton(QStringLiteral("恢复默认"), this);
    // The group boxes get the object names of their button groups.
    for (auto [w, name] : {std::pair<QWidget *, const char *>{cbxUseZebra, "cbxUseZebra"}, {cbxUseCurrency, "cbxUseCurrency"},
                           {cbxUseFixDecimal, "cbxUseFixDecimal"}, {sbGridBodyColor, "sbGridBodyColor"},
                           {sbGridFooterColor, "sbGridFooterColor"}, {sbGridZebraColor, "sbGridZebraColor"},
                           {cbxMaxWindows, "cbxMaxWindows"}, {cbxBaseTree, "cbxBaseTree"}, {bbYes, "bbYes"},
                           {BitBtn2, "BitBtn2"}, {bbView, "bbView"}, {BitBtn1, "BitBtn1"}, {gbNavigate, "rgpNavigate"},
                           {gbEditFlat3D, "rgpEditFlat3D"}})
        w->setObjectName(QLatin1String(name));

    // Layout: the skin list on the left, the settings in the middle, the preview below.
    auto *background = new QHBoxLayout;
    background->addWidget(new QLabel(QStringLiteral("背景图片："), this));
    background->addWidget(edtBackPicture, 1);
    auto *grids = new QGroupBox(QStringLiteral("表格样式"), this);
    auto *gridLayout = new QGridLayout(grids);
    gridLayout->addWidget(cbxUseZebra, 0, 0);
    gridLayout->addWidget(sbGridBodyColor, 0, 1);
    gridLayout->addWidget(cbxUseCurrency, 1, 0);
    gridLayout->addWidget(sbGridFooterColor, 1, 1);
    gridLayout->addWidget(cbxUseFixDecimal, 2, 0);
    gridLayout->addWidget(sbGridZebraColor, 2, 1);
    auto *others = new QHBoxLayout;
    others->addWidget(cbxMaxWindows);
    others->addWidget(cbxBaseTree);
    auto *settings = new QVBoxLayout;
    settings->addWidget(gbNavigate);
    settings->addLayout(background);
    settings->addWidget(grids);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(gbEditFlat3D);
    auto *demoEdit = new QVBoxLayout;
    demoEdit->addStretch();
    demoEdit->addWidget(edtEditDemo);
    demoEdit->addStretch();
    editRow->addLayout(demoEdit);
    settings->addLayout(editRow);
    settings->addLayout(others);
    auto *top = new QHBoxLayout;
    top->addWidget(MainGrid);
    top->addLayout(settings, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbView);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    buttons->addWidget(bbYes);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(GridDemo);
    layout->addLayout(buttons);
    resize(640, 560);

    // Both default to the standard dialogs parented to this form; PickColor and
    // edtBackPictureButtonClick call only these members.
    ChooseColor = [this](const QColor &current) { return QColorDialog::getColor(current, this); };
    ChoosePicture = [this](const QString &current) {
        return QFileDialog::getOpenFileName(
            this, QString(), current,
            QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    };

    connect(cbxUseZebra, &QCheckBox::toggled, this, [this](bool on) { GridDemo->SetDrawZebra(on); });
    connect(cbxUseCurrency, &QCheckBox::toggled, this, [this](bool on) { GridDemo->CurrencyStyle()->SetDrawCurrency(on); GridDemo->viewport()->update(); });
    connect(cbxUseFixDecimal, &QCheckBox::toggled, this, [this](bool on) { GridDemo->SetFixedRadixPoint(on); });
    // Each colour button starts the dialog at the demo grid's current colour and applies the
    // result through a setter that updates both the grid and the button's swatch.
    connect(sbGridBodyColor, &QPushButton::clicked, this,
            [this] { PickColor(&TfrmEditSkinSetup::SetBodyColor, GridDemo->Color()); });
    connect(sbGridFooterColor, &QPushButton::clicked, this,
            [this] { PickColor(&TfrmEditSkinSetup::SetFooterColor, GridDemo->FooterColor()); });
    connect(sbGridZebraColor, &QPushButton::clicked, this,
            [this] { PickColor(&TfrmEditSkinSetup::SetZebraColor, GridDemo->ZebraColor()); });
    connect(rgpEditFlat3D, &QButtonGroup::idClicked, this, &TfrmEditSkinSetup::rgpEditFlat3DClick);
    connect(cbxMaxWindows, &QCheckBox::clicked, this, &TfrmEditSkinSetup::cbxMaxWindowsClick);
    connect(edtBackPicture, &TExEdit::OnButtonClick, this, &TfrmEditSkinSetup::edtBackPictureButtonClick);
    connect(bbYes, &QPushButton::clicked, this, &TfrmEditSkinSetup::bbYesClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEditSkinSetup::BitBtn2Click);
    connect(bbView, &QPushButton::clicked, this, &TfrmEditSkinSetup::bbViewClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEditSkinSetup::BitBtn1Click);
    // A double-click on a skin previews it, as the preview button does.
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TfrmEditSkinSetup::bbViewClick);
    MakeDemoGrid();
}

void TfrmEditSkinSetup::MakeDemoGrid()
{
    // Cells are addressed as column, row; row 0 holds the captions.
    GridDemo->SetColCount(5);
    const QStringList captions = {QStringLiteral("序号"), QStringLiteral("摘要"), QStringLiteral("金额"),
                                  QStringLiteral("数量"), QStringLiteral("备注")};
    for (int i = 0; i < captions.size(); ++i)
        GridDemo->SetCellAt(i, 0, captions[i]);
    // Column 2 is a currency column, so the currency lines and fixed decimals can be seen on
    // amounts with zero to three decimals.
    GridDemo->GridCols()[2]->SetDataTypePro(dpCurrency);
    GridDemo->GridCols()[2]->SetControlType(ctCurrency);
    // Six rows: the captions, four data rows and one empty row, with the footer drawn besides.
    GridDemo->SetRowCount(6);
    const QStringList amounts = {QStringLiteral("8"), QStringLiteral("8.8"), QStringLiteral("8.88"), QStringLiteral("8.888")};
    for (int row = 1; row <= 4; ++row) {
        GridDemo->SetCellAt(1, row, QStringLiteral("演示数据%1").arg(row));
        GridDemo->SetCellAt(2, row, amounts[row - 1]);
    }
    GridDemo->SetDrawFooter(true);
    GridDemo->setMinimumHeight(170);
}

QSize TfrmEditSkinSetup::ScreenSize() const
{
    // A valid override wins; without a primary screen the size is 1024×768, which passes the check
    // in cbxMaxWindowsClick.
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

void TfrmEditSkinSetup::LoadSkinList()
{
    m_skinFiles.clear();
    const QDir folder(SkinFolder());
    // Files only, sorted by name; a missing folder leaves just the default entry.
    if (folder.exists())
        m_skinFiles = folder.entryList(QDir::Files, QDir::Name);
    // At least 13 rows so the grid is filled with blanks, else two more than the files for the
    // header and the default entry: 3 files give 13 rows, 20 files give 22.
    MainGrid->SetRowCount(std::max(13, int(m_skinFiles.size()) + 2));
    // Every row is cleared first because a reload may find fewer files than before.
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        MainGrid->SetCellAt(0, row, QString());
    MainGrid->SetCellAt(0, 1, kDefaultSkin);
    for (int i = 0; i < m_skinFiles.size(); ++i)
        MainGrid->SetCellAt(0, i + 2, QFileInfo(m_skinFiles[i]).completeBaseName());
}

QString TfrmEditSkinSetup::SkinFileAt(int row) const
{
    // Row 2 gives m_skinFiles[0]; row 0 and rows past the files give an empty string through
    // value().
    if (row == 1)
        return kDefaultSkin;
    return m_skinFiles.value(row - 2);
}

QString TfrmEditSkinSetup::CurrentSkin() const
{
    return SkinFileAt(MainGrid->Row());
}

void TfrmEditSkinSetup::SelectSkin(int row)
{
    MainGrid->SetRow(row);
}

void TfrmEditSkinSetup::SetNavigateIndex(int index)
{
    // An index with no button changes nothing.
    if (QAbstractButton *b = rgpNavigate->button(index))
        b->setChecked(true);
}

void TfrmEditSkinSetup::SetEditStyleIndex(int index)
{
    if (QAbstractButton *b = rgpEditFlat3D->button(index))
        b->setChecked(true);
    // Called by hand because setChecked emits no idClicked, so the demo edit follows the new
    // style.
    rgpEditFlat3DClick();
}

void TfrmEditSkinSetup::LoadValues()
{
    const QString skin = ReadClientConfig(QStringLiteral("SkinFile"));
    // An empty saved skin selects no row, leaving the grid's current row as it was.
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (!skin.isEmpty() && SkinFileAt(row) == skin)
            SelectSkin(row);
    // Any text that is not true chooses the picture background.
    SetNavigateIndex(IsTrueText(ReadClientConfig(QStringLiteral("UseWebNavigate"))) ? 0 : 1);
    edtBackPicture->SetAsString(ReadClientConfig(QStringLiteral("BackPicture")));
    const TClientLook &look = ClientLook();
    cbxUseZebra->setChecked(look.UseZebra);
    cbxUseCurrency->setChecked(look.UseCurrency);
    cbxUseFixDecimal->setChecked(look.UseFixDecimal);
    // The toggled handlers run only on a change: bring the demo grid in line once.
    GridDemo->SetDrawZebra(look.UseZebra);
    GridDemo->CurrencyStyle()->SetDrawCurrency(look.UseCurrency);
    GridDemo->SetFixedRadixPoint(look.UseFixDecimal);
    // The setters also paint the swatches on the colour buttons.
    SetBodyColor(look.BodyColor);
    SetFooterColor(look.FooterColor);
    SetZebraColor(look.ZebraColor);
    SetEditStyleIndex(look.EditFlatStyle);
    cbxMaxWindows->setChecked(look.AutoMaxWindows);
    // Run by hand so that a saved maximize option on a screen below 1024×768 is cleared, with its
    // message, as soon as the dialog loads.
    cbxMaxWindowsClick();
    cbxBaseTree->setChecked(look.NoBaseTree);
}

void TfrmEditSkinSetup::SaveValues()
{
    // Saved as the full file name or the default entry's text, which are the values LoadValues
    // matches rows against; with row 0 current the saved value is empty.
    const QString skin = CurrentSkin();
    WriteClientConfig(QStringLiteral("SkinFile"), skin);
    TClientLook &look = ClientLook();
    look.UseZebra = cbxUseZebra->isChecked();
    look.UseCurrency = cbxUseCurrency->isChecked();
    look.UseFixDecimal = cbxUseFixDecimal->isChecked();
    look.BodyColor = GridDemo->Color();
    look.FooterColor = GridDemo->FooterColor();
    look.ZebraColor = GridDemo->ZebraColor();
    // -1, with no style button checked, is saved as 0.
    look.EditFlatStyle = std::max(0, EditStyleIndex());
    look.AutoMaxWindows = cbxMaxWindows->isChecked();
    look.NoBaseTree = cbxBaseTree->isChecked();
    WriteClientConfig(QStringLiteral("GridUseZebra"), BoolText(look.UseZebra));
    WriteClientConfig(QStringLiteral("GridUseCurrency"), BoolText(look.UseCurrency));
    WriteClientConfig(QStringLiteral("GridUseFixDecimal"), BoolText(look.UseFixDecimal));
    WriteClientConfig(QStringLiteral("AutoMaxWindows"), BoolText(look.AutoMaxWindows));
    WriteClientConfig(QStringLiteral("NoBaseTree"), BoolText(look.NoBaseTree));
    WriteClientConfig(QStringLiteral("GridBodyColor"), ColorToText(look.BodyColor));
    WriteClientConfig(QStringLiteral("GridFooterColor"), ColorToText(look.FooterColor));
    WriteClientConfig(QStringLiteral("GridZebraColor"), ColorToText(look.ZebraColor));
    WriteClientConfig(QStringLiteral("EditFlatStyle"), QString::number(look.EditFlatStyle));
    WriteClientConfig(QStringLiteral("UseWebNavigate"), BoolText(NavigateIndex() == 0));
    WriteClientConfig(QStringLiteral("BackPicture"), edtBackPicture->text());
    // The home page picks up the new background at once.
    if (TfrmWebNavigate *home = HomePage()) {
        home->ApplyBackground();
        home->update();
    }
    // The grids of the open windows take the zebra lines at once, as new windows do.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<TfrmBaseEditForm *> forms = top->findChildren<TfrmBaseEditForm *>();
        if (auto *form = qobject_cast<TfrmBaseEditForm *>(top))
            forms << form;
        for (TfrmBaseEditForm *form : forms)
            for (TStringExGrid *grid : form->findChildren<TStringExGrid *>()) {
                grid->SetDrawZebra(look.UseZebra);
                grid->SetZebraColor(look.ZebraColor);
            }
    }
}

void TfrmEditSkinSetup::bbYesClick()
{
    SaveValues();
    accept();
}

void TfrmEditSkinSetup::BitBtn2Click()
{
    reject();
}

void TfrmEditSkinSetup::bbViewClick()
{
    const QString skin = CurrentSkin();
    // Fixed cells and headers take the button colour unless a style sheet is applied below.
    QColor fixed = palette().color(QPalette::Button);
    QString sheet;
    if (!skin.isEmpty() && skin != kDefaultSkin) {
        QFile file(SkinFolder() + skin);
        // A file that cannot be opened gives an empty sheet, the same as the default entry.
        if (file.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(file.readAll());
    }
    // The sheet goes to the whole application, so every open window changes at once, not just this
    // dialog; an empty sheet removes any earlier preview.
    qApp->setStyleSheet(sheet);
    if (!sheet.isEmpty())
        fixed = palette().color(QPalette::Window);
    for (TStringExGrid *grid : {GridDemo, MainGrid}) {
        grid->SetFixedColor(fixed);
        grid->SetHeaderColor(fixed);
    }
}

void TfrmEditSkinSetup::BitBtn1Click()
{
    // Row 1 is the default entry.
    SelectSkin(1);
    // The checkboxes' toggled handlers update the demo grid only when the state changes.
    cbxUseZebra->setChecked(true);
    cbxUseCurrency->setChecked(true);
    cbxUseFixDecimal->setChecked(false);
    SetEditStyleIndex(0);
    SetNavigateIndex(0);
    edtBackPicture->SetAsString(QString());
    // The defaults reach only the controls, the demo grid and the swatches; nothing is saved until
    // 确定.
    const QColor face = QApplication::palette().color(QPalette::Button);
    GridDemo->SetFixedColor(face);
    GridDemo->SetHeaderColor(face);
    SetBodyColor(ColorFromText(QStringLiteral("clWindow")));
    SetFooterColor(ColorFromText(QStringLiteral("$00EEEED9")));
    SetZebraColor(ColorFromText(QStringLiteral("$00ECFFE8")));
}

void TfrmEditSkinSetup::cbxMaxWindowsClick()
{
    const QSize screen = ScreenSize();
    // The check runs only when the box is checked: on a 1280×720 screen the height is under 768,
    // the message shows and the box is cleared.
    if ((screen.width() < 1024 || screen.height() < 768) && cbxMaxWindows->isChecked()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("分辩率设为1024X768以下时只能最大化窗口，不能修改该选项！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        cbxMaxWindows->setChecked(false);
    }
}

void TfrmEditSkinSetup::rgpEditFlat3DClick()
{
    const int style = EditStyleIndex();
    // Style 0 (flat) has a frame with neither underline nor 3D border, 1 has only the underline
    // and no frame, and 2 has the 3D border; -1 looks like 0.
    edtEditDemo->SetShowDownLine(style == 1);
    edtEditDemo->SetBorderCtl3D(style == 2);
    edtEditDemo->setFrame(style != 1);
    edtEditDemo->update();
}

void TfrmEditSkinSetup::edtBackPictureButtonClick()
{
    // An empty result means the dialog was cancelled, and the old path stays.
    const QString chosen = ChoosePicture(edtBackPicture->text());
    if (!chosen.isEmpty())
        edtBackPicture->SetAsString(chosen);
}

void TfrmEditSkinSetup::PickColor(void (TfrmEditSkinSetup::*apply)(const QColor &), QColor current)
{
    const QColor chosen = ChooseColor(current);
    // A cancelled colour dialog returns an invalid colour, and nothing is applied.
    if (chosen.isValid())
        (this->*apply)(chosen);
}

void TfrmEditSkinSetup::PaintSwatch(QPushButton *button, const QColor &c)
{
    // A 14×14 pixel square of the colour, used as the button's icon.
    QPixmap swatch(14, 14);
    swatch.fill(c);
    button->setIcon(QIcon(swatch));
}

void TfrmEditSkinSetup::SetBodyColor(const QColor &c)
{
    GridDemo->SetColor(c);
    PaintSwatch(sbGridBodyColor, c);
}

void TfrmEditSkinSetup::SetFooterColor(const QColor &c)
{
    GridDemo->SetFooterColor(c);
    PaintSwatch(sbGridFooterColor, c);
}

void TfrmEditSkinSetup::SetZebraColor(const QColor &c)
{
    GridDemo->SetZebraColor(c);
    PaintSwatch(sbGridZebraColor, c);
}

void ShowInterfaceSettings(QWidget *parent)
{
    TfrmEditSkinSetup form(parent);
    // FormCreate comes first, and the skin list is loaded before the values because LoadValues
    // selects the saved skin among the list's rows.
    form.FormCreate();
    form.LoadSkinList();
    form.LoadValues();
    form.exec();
}
