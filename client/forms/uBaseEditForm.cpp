/*
 * Applies the shared ClientLook settings to every TStringExGrid and TExEdit child of a form, and
 * gives edit dialogs a FormCreate that layers fixed edit-box styling on top. ApplyClientLook must
 * run after the child widgets are created, because it only reaches widgets it finds by
 * findChildren. TfrmBaseEditForm::FormCreate does three things in order: it applies the look,
 * calls the base FormCreate, then overrides the edit borders.
 */
#include "uBaseEditForm.h"

#include "ClientLook.h"
#include "ExEdit.h"
#include "StringExGrid.h"

#include <QPlainTextEdit>
#include <QTextEdit>

void ApplyClientLook(QWidget &form)
{
    const TClientLook &look = ClientLook();
    for (TStringExGrid *grid : form.findChildren<TStringExGrid *>()) {
        grid->SetDrawZebra(look.UseZebra);
        grid->CurrencyStyle()->SetDrawCurrency(look.UseCurrency);
        grid->SetFixedRadixPoint(look.UseFixDecimal);
        grid->SetFixTotal2Decimal(false);
        grid->SetColor(look.BodyColor);
        grid->SetFooterColor(look.FooterColor);
        grid->SetZebraColor(look.ZebraColor);
        grid->SetDefaultDecimal(-1);
        grid->SetCtl3DThickNess(2);
        grid->ButtonGlyphMode = bmSEARCH;
    }
    for (TExEdit *edit : form.findChildren<TExEdit *>()) {
        // Two digits only when the look uses currency and this edit draws currency; otherwise
        // four. The edit's own draw flag is read here, before it may be switched off below.
        edit->Currency().SetDigits(look.UseCurrency && edit->Currency().DrawCurrency() ? 2 : 4);
        switch (look.EditFlatStyle) {
        case 1:
            edit->SetShowDownLine(true);
            break;
        case 2:
            edit->SetBorderCtl3D(true);
            break;
        default:
            edit->SetBorderCtl3D(false);
            break;
        }
        edit->Button().SetTransparent(true);
        edit->Button().SetGlyphMode(bmSEARCH);
        if (!look.UseCurrency)
            edit->Currency().SetDrawCurrency(false);
    }
}

TfrmBaseEditForm::TfrmBaseEditForm(QWidget *parent) : TfrmBaseForm(parent) {}

void TfrmBaseEditForm::FormCreate()
{
    ApplyClientLook(*this);
    TfrmBaseForm::FormCreate();
    // Overrides the EditFlatStyle choice made in ApplyClientLook: every edit ends framed in 3D
    // with no underline.
    for (TExEdit *edit : findChildren<TExEdit *>()) {
        edit->SetBorderCtl3D(true);
        edit->SetShowDownLine(false);
        edit->SetFocusColor(QColor(0xFF, 0xF9, 0xF7));
        if (edit->property("Tag").toInt() == 88)
            edit->SetColor(QColor(0xEE, 0xFF, 0xF7));
    }
    for (QTextEdit *memo : findChildren<QTextEdit *>())
        memo->setFrameShape(QFrame::StyledPanel);
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        memo->setFrameShape(QFrame::StyledPanel);
}
