#pragma once
// What the voucher list windows share when they open: the refusal before the books are
// opened, and the window put among the main window's MDI children with its saved layout.

class QWidget;
class TfrmBaseQueryForm;

// Shows "系统还未开账，不能使用该模块！" and answers true while the books are not opened.
bool RefusedBeforeBooksOpened();

// Applies the grid's saved column layout and shows the window as an MDI child of the main
// window (on its own, freed when closed, for any other parent).
void ShowListWindow(TfrmBaseQueryForm *window, QWidget *parent);
