#pragma once
// The road to the report designer in window tests: 部门资料's print menu after the real
// login, and the clicks and answers the designer tests share.

#include "LoggedInTest.h"

#include "PrintButton.h"
#include "UFromPrint.h"
#include "WhenModalShows.h"
#include "ZrDesignel.h"
#include "ZrFormatForm.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "uAccBasicInfoList.h"
#include "uMessageForm.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <QTest>

// Selects the cell of the page shown; the pointer goes there first, so that no move from
// elsewhere drags a selection.
inline void ClickCell(TfrmDesignel &designer, int line, int cell)
{
    TZrReportCell *target = designer.ZrReportCtrl1->Report()->GetCell(line, cell);
    const TZrRect &r = target->CellRect();
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(designer.ZrReportCtrl1, middle);
    QTest::mouseClick(designer.ZrReportCtrl1, Qt::LeftButton, {}, middle);
    ASSERT_EQ(designer.ZrReportCtrl1->Sheet().Selection(), std::vector<TZrReportCell *>{target});
}

// Closes the designer by its 退出 entry, answering 否 to the question about saving.
inline void CloseWithoutSaving(TfrmDesignel &designer)
{
    TMessageFormScript script({QStringLiteral("mycancel")});
    designer.MenuExit->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("退出前保存当前的报表文档吗?"));
    EXPECT_FALSE(designer.isVisible());
}

// Double-clicks the cell (the line's first by default) in the designer; act answers the editor.
template <typename Editor> inline void EditCell(TfrmDesignel &designer, int line, std::function<void(Editor &)> act, int cell = 0)
{
    bool shown = false;
    WhenModalShows<Editor>([&](Editor &editor) {
        shown = true;
        act(editor);
        if (editor.isVisible())
            editor.reject();
    });
    const TZrRect &r = designer.ZrReportCtrl1->Report()->GetCell(line, cell)->CellRect();
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(designer.ZrReportCtrl1, middle);
    QTest::mouseDClick(designer.ZrReportCtrl1, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(shown);
}

// Chooses the file in the next file dialog.
inline void WhenFileChosen(const QString &file)
{
    WhenModalShows<QFileDialog>([file](QFileDialog &dialog) {
        // Typed as a whole path: a selection could wait for the folder to be read.
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(file);
        static_cast<QDialog &>(dialog).accept();
    });
}

// Opens 单元格属性.. on the selection; act answers the dialog.
inline void Format(TfrmDesignel &designer, const std::function<void(TZrFormatForm &)> &act)
{
    bool shown = false;
    WhenModalShows<TZrFormatForm>([&](TZrFormatForm &form) {
        shown = true;
        act(form);
        if (form.isVisible())
            form.reject();
    });
    designer.BStyler->trigger();
    EXPECT_TRUE(shown);
}

inline void ChooseKind(TZrFormatForm &form, const QString &kind)
{
    const QList<QListWidgetItem *> found = form.CellClasses->findItems(kind, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    form.CellClasses->setCurrentItem(found.first());
}

class DesignerTest : public LoggedInTest
{
protected:
    TfrmAccBasicInfoList *OpenDepartments()
    {
        mainWindow().RunCommand(QStringLiteral("部门资料"));
        auto *list = activeWindow<TfrmAccBasicInfoList>();
        EXPECT_NE(list, nullptr);
        return list;
    }
    QString StyleFile(TfrmAccBasicInfoList &list) const
    {
        list.PrintPopupMenu->RebuildMenu();
        return QDir(FormPrintReportFolder())
            .filePath(StyleFileStem(FormPrintSection(list.windowTitle())) + QStringLiteral("(%1).ZPT").arg(list.PrintPopupMenu->StyleIndex));
    }
    void Design(TfrmAccBasicInfoList &list, std::function<void(TfrmDesignel &)> act)
    {
        bool opened = false;
        WhenModalShows<TfrmDesignel>([&](TfrmDesignel &designer) {
            opened = true;
            act(designer);
            if (designer.isVisible())
                designer.done(QDialog::Rejected);
        });
        list.PrintPopupMenu->RebuildMenu();
        list.PrintPopupMenu->MenuDesign->trigger();
        EXPECT_TRUE(opened);
    }
    // The designer working on the report, handed to it as the print bridge hands a style.
    void DesignReport(TZrReport &report, const std::function<void(TfrmDesignel &)> &act)
    {
        TfrmAccBasicInfoList *list = OpenDepartments();
        ASSERT_NE(list, nullptr);
        Design(*list, [&](TfrmDesignel &designer) {
            designer.SetReport(&report);
            act(designer);
            designer.SetReport(nullptr);
        });
        list->close();
    }
};
