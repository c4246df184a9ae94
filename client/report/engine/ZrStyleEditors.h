#pragma once
// 报表样式设置: the dialog that chooses a report's layout kind and edits the kind's settings
// in an editor of its own, and 选择单元格, the read-only copy of the report in which a band's
// first line or an area is picked. Each kind is edited in a scratch style; nothing reaches
// the report until OK.

#include <QDialog>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;
class TZrListEdit;
class TZrReport;
class TZrReportCtrl;
class TZrStyle;
struct TZrStylerItem;

// The base of the kinds' editors: the controls sit on PanelSet, which the style dialog
// shows in its own right-hand panel.
class TDlgZrStyleEditorBase : public QDialog
{
    Q_OBJECT
public:
    TDlgZrStyleEditorBase(const QString &caption, QWidget *parent);

    // Fills the DataList* boxes with the report's bindings and shows the style's settings.
    virtual void Init(TZrReport &report, TZrStyle &style);
    // Writes the controls into the style.
    virtual bool Apply() { return true; }
    // A band line typed as a number above 0 checks the band.
    void EditChanged(TZrListEdit *edit);

    QWidget *PanelSet;
    QPushButton *OKBtn, *CancelBtn;

    struct TBandRow
    {
        QCheckBox *Check;
        TZrListEdit *Edit;
    };
    struct TBandDef
    {
        const char *CheckName;
        QString Caption;
        const char *EditName;
        QString Hint;
    };

protected:
    // The bands in their order, each a check box and a first-line edit (Tag 1); the first,
    // the report head, is read-only.
    QGroupBox *AddBands(QWidget *parent, const QString &title, const std::vector<TBandDef> &defs);
    void ShowBands(const int *starts);
    void ApplyBands(int *starts) const;
    // Checked when the band has a first line; the edit shows it one-based (0 when absent).
    static void ShowBand(const TBandRow &band, int start);
    // The zero-based first line, -1 when unchecked or not a number.
    static int BandStart(const TBandRow &band);
    QComboBox *DataCombo(const char *name, QWidget *parent);
    static void SelectText(QComboBox *box, const QString &text);
    // The display labels of the chosen binding's fields.
    void FillFields(QComboBox *data, QComboBox *fields);

    TZrReport *m_report = nullptr;
    TZrStyle *m_style = nullptr;
    std::map<TZrListEdit *, QCheckBox *> m_checks;
    std::vector<TBandRow> m_bands;
};

// The dialog that picks a band line (mode 0), a cell (1) or an area (2) in a copy of the
// report. Nothing done in it reaches the report.
class TZrEdSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrEdSelectForm(QWidget *parent = nullptr);
    ~TZrEdSelectForm() override;
    // The picked text, "" when cancelled.
    static QString Execute(TZrReport &report, int mode, const QString &what, QWidget *parent = nullptr);

    TZrReportCtrl *FReportCtrl;
    QLabel *Status[3];
    QLabel *LabHint;
    QLineEdit *Ed1;
    QPushButton *OkBtn, *CancelBtn;

    void accept() override;

private:
    void Load(TZrReport &report, int mode, const QString &what);
    void SelectionChanged();
    std::unique_ptr<TZrReport> m_copy;
    int m_mode = 0;
};

class TDglStylerManager : public QDialog
{
    Q_OBJECT
public:
    explicit TDglStylerManager(QWidget *parent = nullptr);
    ~TDglStylerManager() override;

    // Makes a scratch style of every kind and shows the report's own kind.
    void SetReport(TZrReport &report);
    TDlgZrStyleEditorBase *Editor() const { return m_editor; }
    int ShownKind() const { return m_shown; }

    QListWidget *ClassListBox;
    QWidget *PanelStyle;
    QPushButton *OkCmd, *CancelCmd;

    void accept() override;
    void reject() override;

private:
    // Shows the kind in its editor, after copying the source into its scratch style.
    void ShowKind(int index, const TZrStyle *source);
    void CloseEditor();
    void PickCell(TZrListEdit *edit);

    TZrReport *m_report = nullptr;
    std::vector<std::unique_ptr<TZrStyle>> m_scratch;
    TDlgZrStyleEditorBase *m_editor = nullptr;
    int m_shown = -1;
};
