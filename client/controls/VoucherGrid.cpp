/*
 * Builds the voucher grid's child widgets, places them from its row height and column widths, and
 * passes its properties (colours, read-only state, captions, detail labels) down to them. The
 * constructor sets the captions, creates the children, lays them out, and only then applies
 * read-only state, row count, detail labels and visible rows, all of which reach into those
 * children. Each money or foreign cell's handlers are lambdas that capture its visible row v
 * (1..8) and side, so edits, Space, =, clicks and keys come back to the grid with their position.
 * Setters that change a size call RebuildLayout; colour setters go through ForRuledCells.
 */
#include "VoucherGrid.h"

#include "GridAccessible.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

// ---- TVNAccountGrid: construction and layout -------------------------------------------

TVNAccountGrid::TVNAccountGrid(QWidget *parent) : QWidget(parent)
{
    InstallGridAccessibility();
    FTotalText = QStringLiteral("合   计");
    FSubjectText = QStringLiteral("会  计  科  目");
    FAbstractText = QStringLiteral("摘   要");
    FDebitText = QStringLiteral("借方金额");
    FLendText = QStringLiteral("贷方金额");
    setFont(VoucherFont());
    // The grid hands the keyboard to its cells; it never keeps the focus itself.
    setFocusPolicy(Qt::NoFocus);
    // Slot 0 stays unused so lines are numbered from 1; two slots make RowCount() return 1 before
    // SetRowCount runs.
    FLines.resize(2);
    // Every later step here uses the children, so they must exist first.
    CreateChildren();
    RebuildLayout();
    SetReadOnly(false);
    SetRowCount(1);
    ApplyDetailLabels();
    RefreshVisibleRows();
}

TVNAccountGrid::~TVNAccountGrid()
{
    // Children go with the grid; their handlers must not reach back into it meanwhile.
    disconnect(FEditor, nullptr, this, nullptr);
}

void TVNAccountGrid::CreateChildren()
{
    FScrollPanel = new QWidget(this);
    FScrollPanel->setAutoFillBackground(true);
    QPalette white = FScrollPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    FScrollPanel->setPalette(white);
    FScrollBar = new QScrollBar(Qt::Vertical, FScrollPanel);
    // The scroll position is one-based, like the line numbers; with one line there is nothing to
    // scroll.
    FScrollBar->setRange(1, 1);
    FScrollBar->setSingleStep(1);
    FScrollBar->setPageStep(4);
    FScrollBar->setValue(1);
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int p) { ScrollBarScrolled(p); });

    FDebitHeader = new TTovVCHHeader(this);
    FCreditHeader = new TTovVCHHeader(this);
    FDebitHeader->setEnabled(false);
    FCreditHeader->setEnabled(false);

    // Side takes the field numbers lfDebit (3) and lfCredit (4), so the captured side also names
    // the line field the cell edits.
    for (int side : {int(DebitSide), int(CreditSide)}) {
        for (int v = 1; v <= VisibleRows; ++v) {
            auto *ed = new TTovVoucherEdit(this);
            (side == DebitSide ? FRows[v].debit : FRows[v].credit) = ed;
            // AmountChanging may clear can, which makes the editor keep its old value.
            ed->OnChange = [this, v, side](QObject *, const Decimal &nv, bool &can) { AmountChanging(v, side, nv, can); };
            ed->OnControlKeyDown = [this](TChildKeyMessage &m) {
                // Setting Result to 1 tells the editor that the grid consumed the key; tab=true
                // lets CellKey treat Tab here too.
                if (CellKey(m.CharCode, m.Control, true))
                    m.Result = 1;
            };
            connect(ed, &TTovVoucherEdit::OnSpaceKey, this, [this, v, side] { SwapAmount(v, side); });
            connect(ed, &TTovVoucherEdit::OnEqualKey, this, [this, v, side] { BalanceAmount(v, side); });
            connect(ed, &TTovVoucherEdit::OnClick, this, [this, v, side] { MoneyCellEntered(v, side); });
        }
    }
    for (int v = 1; v <= VisibleRows; ++v) {
        auto *fc = new TOutMoneyEdit(this);
        FRows[v].foreign = fc;
        fc->OnChange = [this, v](QObject *, const Decimal &nv, bool &can) { ForeignChanging(v, nv, can); };
        // Tab in a foreign cell is left to the form's focus order.
        fc->OnCtrlKeyDown = [this, fc](TChildKeyMessage &m) {
            // Other keys go through CellKey with the foreign cell's inner amount editor as the
            // sender and tab=false.
            if (m.CharCode != Qt::Key_Tab && CellKey(m.CharCode, fc->AmountEdit(), false))
                m.Result = 1;
        };
        connect(fc, &TOutMoneyEdit::OnClick, this, [this, v] { MoneyCellEntered(v, 5); });
        connect(fc, &TOutMoneyEdit::OnLabelClick, this, [this, v] { EditRate(v); });
    }

    FDebitTotal = new TTovVoucherEdit(this);
    FCreditTotal = new TTovVoucherEdit(this);
    // The totals always draw their zero and are disabled so nothing can be typed into them; only
    // the grid sets them.
    for (auto *t : {FDebitTotal, FCreditTotal}) {
        t->SetNeedDrawZero(true);
        t->setEnabled(false);
    }

    FEditor = new TTovBtnEdit(this);
    FEditor->setObjectName(QStringLiteral("VoucherCellEditor"));
    FEditor->Edit()->setObjectName(QStringLiteral("VoucherCellEditorEdit"));
    // An 11×11 transparent glyph with three small dots along row 7, drawn once and handed to the
    // in-place editor's button.
    QPixmap glyph(11, 11);
    glyph.fill(Qt::transparent);
    {
        QPainter gp(&glyph);
        gp.setPen(Qt::black);
        for (int x : {1, 5, 9})
            gp.drawRect(x - 1, 7, 1, 1);
    }
    FEditor->SetGlyph(glyph);
    FEditor->SetBKColor(Qt::white);
    FEditor->setFont(VoucherFont());
    FEditor->SetBottomLineColor(Qt::black);
    FEditor->hide();
    connect(FEditor, &TTovBtnEdit::OnButtonClick, this, &TVNAccountGrid::OnButtonClick);
    // Enter, Up and Down are handled here and zeroed to consume them; any other key returns
    // untouched so the text box handles it.
    FEditor->OnEditKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EnterKey(sender);
        else if (key == Qt::Key_Up)
            PriorRow();
        else if (key == Qt::Key_Down)
            NextRow();
        else
            return;
        key = 0;
    };
    // Tab in the text editor moves to the next cell instead of following the form's focus order.
    FEditor->OnCtrlKeyDown = [this](TChildKeyMessage &m) {
        if (m.CharCode == Qt::Key_Tab) {
            NextCell();
            m.Result = 1;
        }
    };
    connect(FEditor, &TTovBtnEdit::OnExit, this, [this] { EditorExited(); });

    // One row per detail label: its field, its initial text and the grid signal its click is
    // forwarded to, or none.
    struct DetailDef {
        int field;
        const char *text;
        void (TVNAccountGrid::*event)(QObject *sender);
    };
    const DetailDef defs[] = {
        {lfItem, "xiang", &TVNAccountGrid::OnItemClick},   {lfDep, "dep", &TVNAccountGrid::OnDepClick},
        {lfPerson, "person", &TVNAccountGrid::OnPersonClick}, {lfClient, "btype", &TVNAccountGrid::OnClientClick},
        {lfClientCaption, "客　户", nullptr},                         {lfYeWu, "yewu", &TVNAccountGrid::OnYeWuClick},
        {lfQty, "qty", &TVNAccountGrid::OnQtyClick},       {lfPrice, "price", &TVNAccountGrid::OnPriceClick},
        {lfTicket, "ticket", &TVNAccountGrid::OnTicketClick}, {lfDate, "date", &TVNAccountGrid::OnDateClick},
    };
    for (const DetailDef &d : defs) {
        auto *label = new TVoucherLabel(this);
        label->setText(QString::fromUtf8(d.text));
        label->setFont(VoucherFont());
        // A label without a signal (the partner caption) gets no hand cursor and no connection, so
        // its clicks go to the grid as plain mouse presses.
        if (d.event) {
            label->setCursor(Qt::PointingHandCursor);
            // Connecting the label's signal straight to the grid's signal forwards the click with
            // the label as sender.
            connect(label, &TVoucherLabel::OnClick, this, d.event);
        }
        label->adjustSize();
        FDetail[d.field] = label;
    }
}

// With the defaults 270 + 300 + 0 + 2 × 110 + 17 = 807; the 17 is the scroll panel's width.
int TVNAccountGrid::DesignWidth() const { return FA + FS + ForeignWidth() + 2 * FM + 17; }
// Row 0 is the header band; old format 10 × 42 − 1 = 419, new format 11 × 42 − 1 = 461.
int TVNAccountGrid::DesignHeight() const { return (FNewFormat ? 11 : 10) * FH - 1; }

// Visible row v starts at y = v × FH, inset so the grid's own rules stay visible.
QRect TVNAccountGrid::SummaryCellRect(int v) const { return {1, v * FH, FA - 2, FH - 2}; }
QRect TVNAccountGrid::SubjectCellRect(int v) const { return {FA, v * FH, FS - 2, FH - 2}; }
QRect TVNAccountGrid::TextCellRect(int v, int c) const { return c == 1 ? SummaryCellRect(v) : SubjectCellRect(v); }

QLabel *TVNAccountGrid::DetailLabel(int field) const
{
    // Fields without a label (1–7, 13, 19–21) hold nullptr, since FDetail starts zeroed and only
    // the table's fields are filled.
    return (field >= 0 && field <= FieldCount) ? FDetail[field] : nullptr;
}

void TVNAccountGrid::RebuildLayout()
{
    // The foreign column is 105 wide only while OutMoney is set; FF is the only place that width
    // is read from.
    FF = FOutMoney ? 105 : 0;
    const int H = FH, A = FA, S = FS, M = FM, F = ForeignWidth();
    setUpdatesEnabled(false);
    for (int k = 1; k <= VisibleRows; ++k) {
        // Money cells start two pixels left of their column so their frames overlap the
        // neighbour's; the debit cell is one pixel wider than the credit cell.
        FRows[k].debit->setGeometry(A + S + F - 2, k * H - 1, M + 1, H + 1);
        FRows[k].credit->setGeometry(A + S + F + M - 2, k * H - 1, M, H + 1);
        FRows[k].foreign->setGeometry(A + S - 2, k * H - 1, F + 1, H + 1);
        // Lowered so the overlapping money cells paint over the foreign cell's edge.
        FRows[k].foreign->lower();
    }
    // The scroll panel sits right of the credit column and spans rows 0 to 9.
    FScrollPanel->setGeometry(A + S + F + 2 * M - 2, 0, 17, 10 * H - 1);
    FScrollBar->setGeometry(FScrollPanel->rect());
    // The ledger heads fill the lower half of the header band.
    FDebitHeader->setGeometry(A + S + F - 2, H / 2, M + 1, H / 2 + 1);
    FCreditHeader->setGeometry(A + S + F + M - 2, H / 2, M, H / 2 + 1);
    // The totals sit on row 9, below the eight visible rows.
    FDebitTotal->setGeometry(A + S + F - 2, 9 * H - 1, M + 1, H);
    FCreditTotal->setGeometry(A + S + F + M - 2, 9 * H - 1, M, H);
    // The editor starts over row 1's summary cell at half a row's height and is raised above every
    // sibling.
    FEditor->setGeometry(1, H, A - 2, H / 2 - 1);
    FEditor->raise();
    // With FH = 42: y1 = 424, y2 = 441, y3 = 383, y4 = 401; y1 and y2 lie past the old-format
    // height of 419, so those labels show only in the new format.
    const int y1 = 10 * H + 4, y2 = 10 * H + 21, y3 = 9 * H + 5, y4 = 9 * H + 23;
    const std::pair<int, QPoint> places[] = {{lfItem, {88, y1}},  {lfDep, {280, y1}}, {lfPerson, {440, y1}}, {lfClient, {88, y2}},
                                             {lfClientCaption, {50, y2}},  {lfYeWu, {280, y2}}, {lfQty, {200, y3}},  {lfPrice, {200, y4}},
                                             {lfTicket, {40, y3}},  {lfDate, {40, y4}}};
    for (const auto &[field, at] : places)
        FDetail[field]->move(at);
    // Takes the design size at once, before any layout that holds the grid reacts.
    resize(DesignWidth(), DesignHeight());
    // The columns changed the design size: a layout that holds the grid must give it anew.
    updateGeometry();
    setUpdatesEnabled(true);
    update();
}

void TVNAccountGrid::ApplyDetailLabels()
{
    // Only the height follows the format; the width stays as the owner set it.
    resize(width(), DesignHeight());
    for (int f : {lfQty, lfPrice})
        FDetail[f]->setVisible(FNeedQty);
    for (int f : {lfTicket, lfDate})
        FDetail[f]->setVisible(FNeedTicket);
    for (int f : {lfQty, lfPrice, lfTicket, lfDate, lfItem, lfPerson, lfClient, lfYeWu, lfDep})
        SetTextColor(FDetail[f], FLabelColor);
    // The partner caption stays black whatever the label colour.
    SetTextColor(FDetail[lfClientCaption], Qt::black);
}

// ---- TVNAccountGrid: properties --------------------------------------------------------

void TVNAccountGrid::ApplyChildColors()
{
    ForRuledCells([this](auto *cell) {
        cell->SetBorderColor(FBorderColor);
        cell->SetColor(FBKColor);
    });
    update();
}

void TVNAccountGrid::SetBorderColor(const QColor &c)
{
    // An unchanged colour returns early and spares the repaint of all eighteen editors and both
    // headers.
    if (c == FBorderColor)
        return;
    FBorderColor = c;
    ApplyChildColors();
}

void TVNAccountGrid::SetBKColor(const QColor &c)
{
    if (c == FBKColor)
        return;
    FBKColor = c;
    ApplyChildColors();
}

void TVNAccountGrid::SetDefaultRowHeight(int h)
{
    // Zero or negative heights are ignored, since every geometry is derived from FH.
    if (h <= 0 || h == FH)
        return;
    FH = h;
    RebuildLayout();
}

// The colour setters give every ruled cell the same colour, so the first debit editor stands for
// all of them.
QColor TVNAccountGrid::SpliterColor() const { return FRows[1].debit->SpliterColor(); }
QColor TVNAccountGrid::KiloBitColor() const { return FRows[1].debit->KiloBitColor(); }
QColor TVNAccountGrid::DecimalColor() const { return FRows[1].debit->DecimalColor(); }

void TVNAccountGrid::SetSpliterColor(const QColor &c)
{
    ForRuledCells([&c](auto *cell) { cell->SetSpliterColor(c); });
}

void TVNAccountGrid::SetKiloBitColor(const QColor &c)
{
    ForRuledCells([&c](auto *cell) { cell->SetKiloBitColor(c); });
}

void TVNAccountGrid::SetDecimalColor(const QColor &c)
{
    ForRuledCells([&c](auto *cell) { cell->SetDecimalColor(c); });
}

void TVNAccountGrid::SetCaptionFont(const QFont &f)
{
    setFont(f);
    update();  // the captions are centred anew when painted
}

void TVNAccountGrid::SetAutoCalcTotal(bool v)
{
    if (v == FAutoCalcTotal)
        return;
    FAutoCalcTotal = v;
    // Turning it on sums the lines at once; turning it off leaves the shown totals as they are.
    if (v)
        CalcTotals();
}

// Takes the field by reference so one helper serves all three column widths; unlike the row
// height, any value is taken.
void TVNAccountGrid::SetColumnWidth(int &width, int w)
{
    if (w == width)
        return;
    width = w;
    RebuildLayout();
}

void TVNAccountGrid::SetAbstractWidth(int w) { SetColumnWidth(FA, w); }
void TVNAccountGrid::SetSubjectWidth(int w) { SetColumnWidth(FS, w); }
void TVNAccountGrid::SetMoneyWidth(int w) { SetColumnWidth(FM, w); }

static void SetCaptionText(QString &field, const QString &text, TVNAccountGrid *grid)
{
    if (field == text)
        return;
    field = text;
    grid->update();
}

void TVNAccountGrid::SetTotalText(const QString &t) { SetCaptionText(FTotalText, t, this); }
void TVNAccountGrid::SetSubjectText(const QString &t) { SetCaptionText(FSubjectText, t, this); }
void TVNAccountGrid::SetAbstractText(const QString &t) { SetCaptionText(FAbstractText, t, this); }
void TVNAccountGrid::SetDebitText(const QString &t) { SetCaptionText(FDebitText, t, this); }
void TVNAccountGrid::SetLendText(const QString &t) { SetCaptionText(FLendText, t, this); }

void TVNAccountGrid::SetReadOnly(bool v)
{
    // Read-only goes to the text editor, every money editor including the totals, and each foreign
    // cell.
    FReadOnly = v;
    FEditor->SetTextReadOnly(v);
    ForMoneyEditors([v](TTovVoucherEdit *e) { e->SetReadOnly(v); });
    for (int k = 1; k <= VisibleRows; ++k)
        FRows[k].foreign->SetReadOnly(v);
    // Locked lines stay locked when the grid becomes editable again.
    ApplyReadOnly();
}

// Only the flag changes; FF and the layout stay until RebuildLayout.
void TVNAccountGrid::SetOutMoney(bool v) { FOutMoney = v; }

void TVNAccountGrid::SetLabelColor(const QColor &c)
{
    FLabelColor = c;
    ApplyDetailLabels();
}

void TVNAccountGrid::SetNewFormat(bool v)
{
    FNewFormat = v;
    RebuildLayout();
    ApplyDetailLabels();
}

void TVNAccountGrid::SetNeedQty(bool v)
{
    FNeedQty = v;
    ApplyDetailLabels();
    update();
}

void TVNAccountGrid::SetNeedTicket(bool v)
{
    FNeedTicket = v;
    ApplyDetailLabels();
    update();
}

void TVNAccountGrid::setVisible(bool visible)
{
    // Kept apart from isVisible(), which is also false while a parent is hidden; this flag follows
    // only this control's own setting.
    FVisibleFlag = visible;
    QWidget::setVisible(visible);
}
