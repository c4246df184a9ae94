#pragma once
// The argument box: an edit box with a button inside its right edge. The button (or a double
// click, Insert or Enter) runs OnBtnClick when it is set; otherwise it looks the text up in
// HelpQuery: one matching row fills the box at once, several are offered in a list under it.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <functional>

class QTableWidget;
class QToolButton;
class TClientDataSet;
class TZrListEdit;

enum TZrOpWay { owDbClick, owSgClick };

// What the list under the box shows and lets the user do.
enum TZrGridOption {
    goTitles = 1, goColSizing = 2, goColLines = 4, goRowLines = 8, goTabs = 16
};

// The list of rows under the box: borderless, closed by a choice, Esc or losing the focus.
class TfrmAcEdList : public QWidget
{
    Q_OBJECT
public:
    TfrmAcEdList(TZrListEdit &edit, TClientDataSet &query);
    QTableWidget *Grid;

    // The result field's value of the current row into the box, and the list closed.
    void Choose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TZrListEdit &m_edit;
    int m_resultColumn = -1;
    int m_chosenRow = -1;   // -1 while nothing was chosen
};

class TZrListEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TZrListEdit(QWidget *parent = nullptr);

    // The button's own action; without it the button looks the text up in HelpQuery.
    std::function<void()> OnBtnClick;
    // After a looked-up value was put into the box.
    std::function<void(TClientDataSet &)> OnAfterGetData;
    // Before the lookup opens the query, its parameter set.
    std::function<void(TClientDataSet &)> OnBeforQueryOpen;
    // The colour of a list cell (row and column of the query), before it is shown.
    std::function<void(TClientDataSet &, int row, int column, QColor &color)> OnGridSetColor;

    // The lookup query (not owned), the field whose value a row gives the box, and the
    // parameter that takes the box's text followed by QryMask. Setting the query clears
    // names it does not have; setting a name it does not have keeps the old one. Each says so.
    TClientDataSet *HelpQuery() const { return m_query; }
    void SetHelpQuery(TClientDataSet *query);
    QString ResultFieldName() const { return m_resultField; }
    void SetResultFieldName(const QString &name);
    QString ParamName() const { return m_paramName; }
    void SetParamName(const QString &name);
    QString QryMask = QStringLiteral("%");

    int GridWidth = 320;
    int GridHeight = 200;
    QColor GridColor;   // the window colour
    QColor FixColor;    // the button face colour
    // DefaultFont: the list in DlgFont; else GridFont for its cells, TitleFont for its titles.
    bool DefaultFont = true;
    QFont DlgFont, GridFont, TitleFont;
    int GridOptions = goTitles | goColSizing | goColLines | goRowLines | goTabs;
    // The list can be resized; its size is then kept for the next time.
    bool GridResize = false;
    TZrOpWay OpWay = owDbClick;
    // The current row of the list drawn in vSelColor.
    bool vHighSel = false;
    QColor vSelColor;
    // What the style editors' button picks: 0 nothing there, 1 a line, 3 an area.
    int Tag = 0;

    QIcon BtnGlyph() const;
    void SetBtnGlyph(const QIcon &glyph);
    int BtnWidth() const { return m_btnWidth; }
    void SetBtnWidth(int width);
    QToolButton *Button() const { return m_button; }

    // True when the text was typed since the box got the focus, or is empty.
    bool CanPulldown() const { return m_typed || text().isEmpty(); }
    bool PullDowned() const { return m_list != nullptr; }
    TfrmAcEdList *List() const { return m_list; }

    // The text as a whole number (0 when it is none), and a number as the text.
    int AsInteger() const;
    void SetAsInteger(int value);

    // The button's action; byButton for the button and a double click.
    void RunButton(bool byButton);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TfrmAcEdList;
    void Lookup(bool byButton);
    void ShowList(TClientDataSet &query);
    void PlaceButton();
    // The list closed; after a choice (its row, else -1) the value is in the box.
    void ListClosed(int chosenRow, const QSize &size);

    QToolButton *m_button;
    int m_btnWidth;
    TClientDataSet *m_query = nullptr;
    QString m_resultField, m_paramName;
    bool m_typed = false;
    TfrmAcEdList *m_list = nullptr;
};
