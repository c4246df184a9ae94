#pragma once
// The department view of the pay reports: the employee rows grouped by their department in
// order of first appearance, with the wage columns summed, and a totals row.

class QAction;
class TPayColumns;
class TStringExGrid;
class TfrmBaseQueryForm;

// A hidden grid laid in the place of the window's main grid.
TStringExGrid *AddDepartmentView(TfrmBaseQueryForm &form);
// Fills the view from the grid's rows 1 to `rows`, whose department tree id is in column
// `departmentIdCol`; shows it in place of the main grid.
void ShowDepartmentView(TStringExGrid &view, TStringExGrid &grid, const TPayColumns &columns, int departmentIdCol, int rows);
// Empties and hides the view, and shows the main grid again.
void HideDepartmentView(TStringExGrid &view, TStringExGrid &grid);
