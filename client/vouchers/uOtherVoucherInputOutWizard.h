#pragma once
// 凭证导入向导 / 凭证导出向导: vouchers out to, or in from, a voucher interface file of our own
// kind ("V2005") or the outside kind ("V800"), with the subject mapping of each kind kept on
// the server. The import is checked line by line on the server (CheckImportLine), then written whole
// in one server transaction (ImportVouchers) or not at all.

#include "uBaseEditForm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TExEdit;
class TStringExGrid;

class TfrmOtherVoucherInputOutWizard : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    enum Page { pgChoice, pgImportLoadFile, pgAdvance, pgExportSelectDate, pgViewVoucher, pgRun };
    // Columns of the import list and of the export's voucher list: 0 the status, 1 to 26 the
    // fields; in the import list 22 to 26 hold the ids the check found.
    enum Column { colStatus = 0, colDate = 1, colType = 2, colNumber = 3, colSubject = 6, colDebit = 7, colCredit = 8,
                  colMaker = 12, colDept = 16, colHandler = 17, colSupplier = 18, colCustomer = 19, colQuantity = 20,
                  colMakerID = 22, colHandlerID = 23, colUnitID = 24, colDeptID = 25, colSubjectID = 26, kColumns = 27 };

    explicit TfrmOtherVoucherInputOutWizard(int Direction, QWidget *parent = nullptr);

    int Direction;            // 1 import, 2 export
    QString KindInWork;       // "2" our own kind, "1" the outside kind
    bool MappingModified = false;
    int ImportCount = 0;      // how often the file was imported, from its stamp

    QLabel *lblCaption, *lblMemo;
    QPushButton *btnNext, *btnPrev, *btnRun, *btnClose, *btnSaveError;
    QStackedWidget *nbNavigator;
    QRadioButton *rdoExport, *rdoImport;
    QLabel *MemoImport, *MemoExport;
    TExEdit *edtVoucherFile;
    QLabel *lblOtherOption;
    QCheckBox *chkDept, *chkEType, *chkBType, *chkQTY;
    QRadioButton *rdoNumber, *rdoFullName, *RadioButton3, *RadioButton4;
    TStringExGrid *sgAtyeConvert;
    QMenu *popmAConvert;
    QRadioButton *rdBz, *rbYY;
    QDateEdit *dtpBeginDate, *dtpEndDate;
    TExEdit *edtExportFolder;   // the export goes where the operator chooses
    QLabel *labHint;
    TStringExGrid *grdVoucherList;
    QLabel *lbFileTitl, *lblErrorHint, *Label1;
    QProgressBar *pbProgress;
    TStringExGrid *grdState;
    QListWidget *ltbErrorMessage;
    QRadioButton *rdoImportList, *rdoErrorList;
    QCheckBox *CheckBox1;
    QString ExportedFile;       // the last file written

    void btnNextClick();
    void btnPrevClick();
    void btnRunClick();
    void btnSaveErrorClick();

    void FillExportList();
    bool WriteExportFile();
    bool LoadImportFile(const QString &FileName);
    bool CheckImportList();
    void RunImport();
    void LoadSubjectMapping();
    void SaveSubjectMapping();
    // Puts a chosen item into a cell of the import list (and, unless 单个修改 is ticked, into
    // every row whose cell held the same text), with its id in the hidden column.
    void CorrectCell(int Col, int Row, const QString &Text, const QString &ID);
    // The picker for the current cell of the import list, or of the mapping grid.
    void grdStateDblClick();
    void sgAtyeConvertPick();

private:
    void SetUpList(TStringExGrid *Grid, bool Export);
    void SetUpMapping();
    bool StampImportedFile(const QString &FileName);
    QString m_importFile;
};

// Opens the wizard for the direction (1 import, 2 export); refused while the books are not opened.
void ShowVoucherImportExport(int Direction, QWidget *parent = nullptr);
