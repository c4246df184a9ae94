#pragma once
// Interface settings (界面设置): skin, main window background, the look of grids and edit
// boxes and whether module windows open maximised, for this computer. Nothing is stored
// until 确定; a skin preview is undone by the main window's ApplySkin afterwards.

#include "uBaseForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <functional>

class TExEdit;
class TStringExGrid;

class TfrmEditSkinSetup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmEditSkinSetup(QWidget *parent = nullptr);

    void LoadSkinList();
    void LoadValues();
    void SaveValues();

    // The skin file of the row chosen in the list (the list shows its name without the
    // extension); "（Windows默认界面）" for the first.
    QString CurrentSkin() const;
    QString SkinFileAt(int row) const;
    void SelectSkin(int row);
    int NavigateIndex() const { return rgpNavigate->checkedId(); }
    int EditStyleIndex() const { return rgpEditFlat3D->checkedId(); }
    void SetNavigateIndex(int index);
    void SetEditStyleIndex(int index);

    TStringExGrid *MainGrid;
    QGroupBox *gbNavigate;
    QButtonGroup *rgpNavigate;
    TExEdit *edtBackPicture;
    QCheckBox *cbxUseZebra, *cbxUseCurrency, *cbxUseFixDecimal;
    QPushButton *sbGridBodyColor, *sbGridFooterColor, *sbGridZebraColor;
    QGroupBox *gbEditFlat3D;
    QButtonGroup *rgpEditFlat3D;
    QCheckBox *cbxMaxWindows, *cbxBaseTree;
    TStringExGrid *GridDemo;
    TExEdit *edtEditDemo;
    QPushButton *bbYes, *BitBtn2, *bbView, *BitBtn1;

    // Seams for the colour and picture dialogs: the chosen value, or an invalid colour /
    // empty text when the user cancels.
    std::function<QColor(const QColor &current)> ChooseColor;
    std::function<QString(const QString &current)> ChoosePicture;
    // The screen size the resolution rule looks at; the primary screen's unless set.
    QSize ScreenSize() const;
    QSize ScreenSizeOverride;

public slots:
    void bbYesClick();
    void BitBtn2Click();
    void bbViewClick();
    void BitBtn1Click();
    void cbxMaxWindowsClick();
    void rgpEditFlat3DClick();
    void edtBackPictureButtonClick();

private:
    void MakeDemoGrid();
    void PickColor(void (TfrmEditSkinSetup::*apply)(const QColor &), QColor current);
    void SetBodyColor(const QColor &c);
    void SetFooterColor(const QColor &c);
    void SetZebraColor(const QColor &c);
    void PaintSwatch(QPushButton *button, const QColor &c);

    QStringList m_skinFiles;   // the files of rows 2, 3, ...
};

// The folder of the skin files, with a trailing separator; tests point it elsewhere.
QString SkinFolder();
void SetSkinFolder(const QString &folder);
// Shows the dialog modally (the main window then applies the stored skin again).
void ShowInterfaceSettings(QWidget *parent = nullptr);
