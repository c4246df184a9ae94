// The kit's rich-text editor form.

#include "ZrRichForm.h"

#include "ZrKitWidgets.h"
#include "ZrRichText.h"

#include <QApplication>
#include <QPointer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// ---- TZrRulerMarker

TZrRulerMarker::TZrRulerMarker(bool pointsDown, QWidget *parent) : QWidget(parent), m_pointsDown(pointsDown)
{
    // Nine by seven pixels holds the triangle drawn in paintEvent; the sideways resize cursor
    // shows that the marker is dragged left and right.
    setFixedSize(9, 7);
    setCursor(Qt::SizeHorCursor);
}

void TZrRulerMarker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette().button());
    painter.setPen(palette().dark().color());
    // Either triangle fills the 9 by 7 box with its tip at x 4, which is the centre Position
    // reports (left edge plus 9/2 = 4). The down-pointing one sits above the band, the up-pointing
    // ones below it.
    const QPolygon shape = m_pointsDown ? QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(4, 6)})
                                        : QPolygon({QPoint(4, 0), QPoint(8, 6), QPoint(0, 6)});
    painter.drawPolygon(shape);
}

// Keeps where inside the marker the press landed, so a drag keeps that point under the mouse
// instead of jumping the marker's left edge to it.
void TZrRulerMarker::mousePressEvent(QMouseEvent *event) { m_grab = int(event->position().x()); }

void TZrRulerMarker::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // New left edge is the old one plus the mouse x within the marker less the grab offset,
    // clamped to stay inside the ruler; on a 300-pixel ruler a 9-pixel marker can sit from 0 to
    // 291.
    const int left = qBound(0, x() + int(event->position().x()) - m_grab, parentWidget()->width() - width());
    move(left, y());
}

// Only the release reports a position; moves during a drag just shift the widget, so the indents
// change once per drag.
void TZrRulerMarker::mouseReleaseEvent(QMouseEvent *) { emit Released(Position()); }

// ---- TZrRichForm

namespace {

// Makes a tool button, puts it on the bar and hands it back for the caller to keep; the checkable
// ones are kept in step with the text by ShowSelection.
QToolButton *ToolButton(QWidget *parent, QBoxLayout *bar, const QString &text, const QString &hint, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    bar->addWidget(button);
    return button;
}

// Indents are kept in points; the document measures pixels at 96 per inch.
double PointsToPixels(int points) { return points * 4.0 / 3.0; }
// A marker's pixels to points: the fraction is dropped.
int MarkerPoints(int pixels) { return int(std::trunc(pixels * 3.0 / 4.0)); }
// The document's own margins were set from whole points.
int MarginPoints(double pixels) { return qRound(pixels * 3.0 / 4.0); }

} // namespace

// Builds the toolbar, the ruler, the editor and the hidden OK and Cancel buttons, wires the
// signals, and ends with ShowSelection so buttons and markers match the starting format.
TZrRichForm::TZrRichForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rich文本编辑"));
    resize(600, 400);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    OpenButton = ToolButton(this, bar, QStringLiteral("打开"), QStringLiteral("打开文件"), false);
    SaveButton = ToolButton(this, bar, QStringLiteral("保存"), QStringLiteral("保存为文件"), false);
    UndoButton = ToolButton(this, bar, QStringLiteral("撤消"), QStringLiteral("撤消"), false);
    FontName = new TZrFontBox(this);
    FontSize = new TZrFontSizeBox(this);
    // The name and size boxes are linked to each other both ways before either is used.
    FontName->SizeBox = FontSize;
    FontSize->FontBox = FontName;
    bar->addWidget(FontName);
    bar->addWidget(FontSize);
    BoldButton = ToolButton(this, bar, QStringLiteral("B"), QStringLiteral("粗体"), true);
    ItalicButton = ToolButton(this, bar, QStringLiteral("I"), QStringLiteral("斜体"), true);
    UnderlineButton = ToolButton(this, bar, QStringLiteral("U"), QStringLiteral("下划线"), true);
    LeftAlign = ToolButton(this, bar, QStringLiteral("左"), QStringLiteral("左对齐"), true);
    CenterAlign = ToolButton(this, bar, QStringLiteral("中"), QStringLiteral("居中"), true);
    RightAlign = ToolButton(this, bar, QStringLiteral("右"), QStringLiteral("右对齐"), true);
    BulletsButton = ToolButton(this, bar, QStringLiteral("•"), QStringLiteral("项目符号"), true);
    SpeedButton1 = ToolButton(this, bar, QStringLiteral("字体"), QStringLiteral("字体"), false);
    ExprBtn = ToolButton(this, bar, QStringLiteral("插入表达式"), QStringLiteral("插入表达式"), false);
    // Created but hidden here, as are OK and Cancel; since the pointers are public, a form built
    // on this one can show them.
    ExprBtn->hide();
    bar->addStretch();
    layout->addLayout(bar);

    Ruler = new QWidget(this);
    Ruler->setFixedHeight(22);
    // The dialog filters the ruler's events: eventFilter paints it and places the markers after a
    // resize, so the ruler needs no class of its own.
    Ruler->installEventFilter(this);
    FirstInd = new TZrRulerMarker(true, Ruler);
    LeftInd = new TZrRulerMarker(false, Ruler);
    RightInd = new TZrRulerMarker(false, Ruler);
    // The band spans y 6 to 14, so the first-line marker at y 2 overlaps its top edge and the
    // other two at y 13 overlap its bottom; x 0 is replaced by PlaceMarkers.
    FirstInd->move(0, 2);
    LeftInd->move(0, 13);
    RightInd->move(0, 13);
    layout->addWidget(Ruler);

    RichEdit1 = new QTextEdit(this);
    // The text area keeps the gutter free on both sides.
    RichEdit1->setStyleSheet(QStringLiteral("QTextEdit { padding-left: %1px; padding-right: %1px; }").arg(Gutter));
    // The padding equals Gutter so the text starts at the same x as the band, which the marker
    // arithmetic relies on.
    layout->addWidget(RichEdit1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = new QPushButton(QStringLiteral("确定"), this);
    CancBtn = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancBtn);
    OkBtn->hide();
    CancBtn->hide();
    layout->addLayout(buttons);

    // The starting font goes both to the font box and to the editor's current format, so they
    // agree before any text is typed.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    FontName->SetSelFont(font);
    RichEdit1->setCurrentFont(font);

    // Both signals lead to ShowSelection, so the toolbar follows the format at the cursor whether
    // the cursor moves or the format changes where it stands.
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TZrRichForm::ShowSelection);
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, &TZrRichForm::ShowSelection);
    // Each style button merges a format carrying only its one property, set or cleared by the
    // button's new checked state, so the selection's other properties are kept.
    const auto style = [this](QToolButton *button, auto apply) {
        connect(button, &QToolButton::clicked, this, [this, apply](bool on) {
            QTextCharFormat format;
            apply(format, on);
            RichEdit1->mergeCurrentCharFormat(format);
        });
    };
    style(BoldButton, [](QTextCharFormat &f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style(ItalicButton, [](QTextCharFormat &f, bool on) { f.setFontItalic(on); });
    style(UnderlineButton, [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
    // The alignment buttons are not exclusive; a click toggles only the clicked one, so
    // ShowSelection re-checks the one that matches the paragraph.
    connect(LeftAlign, &QToolButton::clicked, this, [this] { RichEdit1->setAlignment(Qt::AlignLeft); ShowSelection(); });
    connect(CenterAlign, &QToolButton::clicked, this, [this] { RichEdit1->setAlignment(Qt::AlignHCenter); ShowSelection(); });
    connect(RightAlign, &QToolButton::clicked, this, [this] { RichEdit1->setAlignment(Qt::AlignRight); ShowSelection(); });
    // On: the current paragraphs become a disc list. Off: only the cursor's block leaves its list
    // and its indent is reset to 0; with no list nothing happens.
    connect(BulletsButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor cursor = RichEdit1->textCursor();
        if (on) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList *list = cursor.currentList()) {
            list->remove(cursor.block());
            QTextBlockFormat format = cursor.blockFormat();
            format.setIndent(0);
            cursor.setBlockFormat(format);
        }
    });
    connect(FontName, &TZrFontBox::FontChange, this, [this] {
        QTextCharFormat format;
        format.setFontFamilies({FontName->SelFont().family()});
        // pointSize is -1 for a font set in pixels, so then only the family changes and the text
        // keeps its size.
        if (FontName->SelFont().pointSize() > 0)
            format.setFontPointSize(FontName->SelFont().pointSize());
        RichEdit1->mergeCurrentCharFormat(format);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TZrRichForm::ChooseFont);
    connect(UndoButton, &QToolButton::clicked, RichEdit1, &QTextEdit::undo);
    connect(OpenButton, &QToolButton::clicked, this, &TZrRichForm::Open);
    connect(SaveButton, &QToolButton::clicked, this, &TZrRichForm::Save);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancBtn, &QPushButton::clicked, this, &QDialog::reject);
    // All three markers go to one slot that reads all three positions, so it does not matter which
    // one was dragged.
    for (TZrRulerMarker *marker : {FirstInd, LeftInd, RightInd})
        connect(marker, &TZrRulerMarker::Released, this, &TZrRichForm::MarkerReleased);
    ShowSelection();
}

bool TZrRichForm::eventFilter(QObject *watched, QEvent *event)
{
    // The right marker's place depends on the ruler's width, so a resize re-places the markers.
    if (watched == Ruler && event->type() == QEvent::Resize)
        PlaceMarkers();
    if (watched == Ruler && event->type() == QEvent::Paint) {
        PaintRuler();
        // Returning true stops the plain widget's own paint handling after the ruler has been
        // drawn here.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A white band between the gutters with a mark at every tab stop.
void TZrRichForm::PaintRuler()
{
    QPainter painter(Ruler);
    // The band is inset by Gutter on each side; with a 300-wide ruler it runs from x 6 to 293, and
    // a tab of 80 puts marks at 86, 166 and 246.
    const QRect band(Gutter, 6, Ruler->width() - 2 * Gutter, 9);
    painter.fillRect(band, Qt::white);
    painter.setPen(palette().dark().color());
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    const double tab = RichEdit1->document()->defaultTextOption().tabStopDistance();
    // The tab > 0 test keeps a zero tab distance from looping forever.
    for (double x = Gutter + tab; tab > 0 && x < band.right(); x += tab)
        painter.drawLine(int(x), band.top() + 2, int(x), band.bottom() - 2);
}

int TZrRichForm::FirstIndent() const
{
    const QTextBlockFormat format = RichEdit1->textCursor().blockFormat();
    // The first line starts at the left margin plus the text indent; the sum in pixels is rounded
    // to whole points.
    return MarginPoints(format.leftMargin() + format.textIndent());
}

// The left indent is kept as a negative text indent, so the other lines start that many points
// right of the first. First 10 and left 20 store margin 40 px and indent −26.67 px, read back as
// 10 and 20.
int TZrRichForm::LeftIndent() const { return MarginPoints(-RichEdit1->textCursor().blockFormat().textIndent()); }

int TZrRichForm::RightIndent() const { return MarginPoints(RichEdit1->textCursor().blockFormat().rightMargin()); }

void TZrRichForm::SetIndents(int first, int left, int right)
{
    // A fresh format carries only the three margins, so merging it keeps the paragraph's alignment
    // and other properties.
    QTextBlockFormat format;
    format.setLeftMargin(PointsToPixels(first + left));
    format.setTextIndent(-PointsToPixels(left));
    format.setRightMargin(PointsToPixels(right));
    RichEdit1->textCursor().mergeBlockFormat(format);
    // Markers are re-placed from the stored values, so after a drag they snap to whole-point
    // positions.
    PlaceMarkers();
}

void TZrRichForm::PlaceMarkers()
{
    // Positions in pixels from the ruler's left: first at Gutter plus first; left at Gutter plus
    // first plus left; right counted back from width − 12 + Gutter, which is 294 on a 300 ruler
    // with no right indent.
    FirstInd->SetPosition(Gutter + int(PointsToPixels(FirstIndent())));
    LeftInd->SetPosition(Gutter + int(PointsToPixels(FirstIndent() + LeftIndent())));
    RightInd->SetPosition(Ruler->width() - 12 + Gutter - int(PointsToPixels(RightIndent())));
}

// Marker positions back to indents: pixels less the gutter, times 3/4, fraction dropped.
void TZrRichForm::MarkerReleased()
{
    // Marker at 19: 13 pixels give 9.75, kept as 9 points.
    const int first = MarkerPoints(FirstInd->Position() - Gutter);
    const int left = MarkerPoints(LeftInd->Position() - Gutter) - first;
    const int right = MarkerPoints(Ruler->width() - 12 + Gutter - RightInd->Position());
    // Only the right indent is kept from going negative; a left marker dragged before the
    // first-line one gives a negative left indent, putting the other lines left of the first.
    SetIndents(first, left, qMax(0, right));
}

void TZrRichForm::ShowSelection()
{
    const QTextCharFormat format = RichEdit1->currentCharFormat();
    BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(format.fontItalic());
    UnderlineButton->setChecked(format.fontUnderline());
    BulletsButton->setChecked(RichEdit1->textCursor().currentList() != nullptr);
    const Qt::Alignment align = RichEdit1->alignment() & Qt::AlignHorizontal_Mask;
    // Left is checked whenever neither the centre nor the right bit is set, which includes
    // justified and unset alignment.
    LeftAlign->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight)));
    CenterAlign->setChecked(align & Qt::AlignHCenter);
    RightAlign->setChecked(align & Qt::AlignRight);
    const QFont font = format.font();
    // The font box's signals are held while its text is set, so nothing it emits reaches the
    // editor from this update.
    const QSignalBlocker quiet(FontName);
    FontName->setEditText(font.family());
    // A font sized in pixels has no point size, so the size box keeps its last text.
    if (font.pointSize() > 0)
        FontSize->setEditText(QString::number(font.pointSize()));
    // The markers follow the indents of the paragraph the cursor is in.
    PlaceMarkers();
}

bool TZrRichForm::LoadFile(const QString &fileName)
{
    QFile file(fileName);
    // False is returned only when the file cannot be opened; what the RTF reader makes of the
    // content is not reported.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        ZrRichTextFromRtf(*RichEdit1->document(), bytes);
    else
        RichEdit1->setPlainText(QString::fromUtf8(bytes));
    return true;
}

bool TZrRichForm::SaveFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Only .txt gives plain text; every other name, with or without a suffix, gets RTF.
    const bool plain = fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    const QByteArray bytes = plain ? RichEdit1->toPlainText().toUtf8() : ZrRichTextToRtf(*RichEdit1->document());
    // True only when every byte was written.
    return file.write(bytes) == bytes.size();
}

void TZrRichForm::Open()
{
    // The dialog opens in the application's folder; a cancel gives an empty name and nothing is
    // loaded, and a failed load is not reported.
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("打开文件"), QApplication::applicationDirPath(),
                                                      QStringLiteral("rtf文件 (*.rtf)"));
    if (!name.isEmpty())
        LoadFile(name);
}

void TZrRichForm::Save()
{
    // The chosen filter does not decide the format: SaveFile goes by the name's suffix alone.
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("保存为文件"), QApplication::applicationDirPath(),
                                                      QStringLiteral("rtf文件 (*.rtf);;文本文件 (*.txt)"));
    if (!name.isEmpty())
        SaveFile(name);
}

void TZrRichForm::ChooseFont()
{
    bool ok = false;
    // The dialog starts from the font at the cursor; on cancel the text is left alone, otherwise
    // the whole font is merged.
    const QFont font = QFontDialog::getFont(&ok, RichEdit1->currentFont(), this, QStringLiteral("字体"));
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    RichEdit1->mergeCurrentCharFormat(format);
}

TZrRichForm &ZrRichForm()
{
    static QPointer<TZrRichForm> form;
    // QPointer turns null if the form is destroyed, so a later call builds a new one instead of
    // handing back a dangling reference.
    if (!form) {
        // The form has no parent and is never shown here; it serves only as a parent for hidden
        // widgets.
        form = new TZrRichForm;
        form->setObjectName(QStringLiteral("ZrSharedRichForm"));
        // Freed when the application's event loop ends, its holders with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete form; });
    }
    return *form;
}

// Each holder is a child of the shared form and dies with it; hiding it keeps it from being drawn
// on the form if that is ever shown.
TZrRichEdit::TZrRichEdit() : QTextEdit(&ZrRichForm()) { hide(); }
