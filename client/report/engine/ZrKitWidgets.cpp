// The kit's line-style picker, ruler, up-down, font pick lists and two small dialogs.

#include "ZrKitWidgets.h"

#include "ZrDraw.h"
#include "ZrFloatEdit.h"
#include "ZrReportClass.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

// ---- TZrLineStyleBox

const TZrLineStyle TZrLineStyleBox::Entries[EntryCount] = {{5, 1}, {0, 1}, {2, 1}, {1, 1}, {3, 1}, {0, 1}, {4, 1},
                                                           {0, 2}, {2, 2}, {1, 2}, {3, 2}, {4, 2}, {6, 1}};

TZrLineStyleBox::TZrLineStyleBox(QWidget *parent) : QWidget(parent)
{
    resize(130, 100);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Out-of-range entries and the entry already selected are ignored, so Change fires only on a real
// change, whether it comes from a click or from code.
void TZrLineStyleBox::SetSelected(int entry)
{
    if (entry < 0 || entry >= EntryCount || entry == m_selected)
        return;
    m_selected = entry;
    emit Change();
    update();
}

void TZrLineStyleBox::SetLineColor(qint32 color)
{
    m_lineColor = color;
    update();
}

// Entries are laid out in columns, each 20 pixels below the last, and a new column starts 62
// pixels to the right at y 10. With a height of 100, entries 0 to 3 sit at y 12, 32, 52 and 72.
// Entry 4 goes to a new column, because 72 + 30 is more than 100.
QPoint TZrLineStyleBox::EntryOrigin(int entry) const
{
    int x = 10, y = 12;
    for (int i = 0; i < entry; ++i) {
        // A column is full when the box has no room for one more entry under this one.
        if (height() < y + 30) {
            x += 62;
            y = 10;
        } else {
            y += 20;
        }
    }
    return QPoint(x, y);
}

int TZrLineStyleBox::EntryAt(const QPoint &point) const
{
    for (int i = 0; i < EntryCount; ++i) {
        const QPoint o = EntryOrigin(i);
        // The hit box is 60 pixels wide and reaches 10 pixels above and below the origin. The
        // first match wins, and -1 means no entry.
        if (point.x() >= o.x() && point.x() <= o.x() + 60 && point.y() >= o.y() - 10 && point.y() <= o.y() + 10)
            return i;
    }
    return -1;
}

void TZrLineStyleBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    qDrawPlainRect(&painter, rect(), Qt::black);
    for (int i = 0; i < EntryCount; ++i) {
        const QPoint o = EntryOrigin(i);
        const QRect frame(QPoint(o.x() - 5, o.y() - 5), QPoint(o.x() + 52, o.y() + 5));
        const bool selected = i == m_selected;
        painter.setPen(QPen(selected ? QColor(0, 128, 128) : QColor(Qt::white), 1, Qt::DotLine));
        painter.setBrush(selected ? QColor(Qt::yellow) : QColor(Qt::white));
        painter.drawRect(frame);
        painter.setBrush(Qt::NoBrush);
        const TZrLineStyle &entry = Entries[i];
        // Kind 5 is the "none" entry, drawn as text instead of a line.
        if (entry.Kind == 5) {
            QFont font = painter.font();
            font.setPointSize(9);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(o.x(), o.y() - 10, 47, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("无"));
            continue;
        }
        painter.setPen(QPen(ZrColor(m_lineColor), entry.Width));
        TZrDraw &draw = ZrDraw();
        // ZrDraw is shared, so its Canvas is pointed at this painter only for the drawing and is
        // put back afterwards. Without that, other users would draw on a painter that no longer
        // exists.
        QPainter *previous = draw.Canvas;
        draw.Canvas = &painter;
        draw.SetLineStyle(entry.Kind);
        if (entry.Kind == 6) {
            draw.MoveTo(o.x(), o.y() - 1);
            draw.LineTo(o.x() + 47, o.y() - 1);
            draw.MoveTo(o.x(), o.y() + 1);
            draw.LineTo(o.x() + 47, o.y() + 1);
        } else {
            draw.MoveTo(o.x(), o.y());
            draw.LineTo(o.x() + 47, o.y());
        }
        draw.Canvas = previous;
    }
}

void TZrLineStyleBox::mousePressEvent(QMouseEvent *event)
{
    const int entry = EntryAt(event->position().toPoint());
    if (entry >= 0)
        SetSelected(entry);
}

// ---- TZrDesigRuler

TZrDesigRuler::TZrDesigRuler(QWidget *parent) : QWidget(parent) { resize(200, 24); }

void TZrDesigRuler::SetScale(int scale)
{
    // A scale of zero or less is refused; it would give UnitLength zero or a negative length.
    if (scale <= 0)
        return;
    m_scale = scale;
    update();
}

void TZrDesigRuler::SetHairLinePos(int position)
{
    if (position == m_hairLinePos)
        return;
    m_hairLinePos = position;
    update();
}

// Picks the step of the first band whose upTo is not below the scale: scale 30 gives 4 and scale
// 100 gives 0.5. Above 1000 the previous step is kept.
double TZrDesigRuler::StepForScale(int scale, double previous)
{
    struct Band
    {
        int upTo;
        double step;
    };
    static const Band bands[] = {{1, 100},   {2, 50},  {5, 25},   {8, 20},     {12, 10},   {25, 5},   {35, 4},
                                 {50, 2},    {99, 1},  {300, 0.5}, {400, 0.25}, {500, 0.2}, {1000, 0.1}};
    for (const Band &band : bands)
        if (scale <= band.upTo)
            return band.step;
    return previous;
}

double TZrDesigRuler::UnitLength() const
{
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    // Pixels per tenth of an inch at this scale. Dividing by 2.54 gives pixels per millimetre,
    // because a tenth of an inch is 2.54 mm. At 96 dpi and scale 100 that is 9.6 and about 3.78.
    const double tenthInch = dpi / 10.0 * m_scale / 100.0;
    return Units == ruInch ? tenthInch : tenthInch / 2.54;
}

double TZrDesigRuler::Distance() const { return UnitLength() * m_step; }

void TZrDesigRuler::paintEvent(QPaintEvent *)
{
    // The step is worked out again on every paint, so scale changes take effect with the update
    // that SetScale asks for.
    m_step = StepForScale(m_scale, m_step);
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!Flat)
        qDrawShadePanel(&painter, rect(), palette(), false, 1);
    const bool horizontal = Direction == rdTop || Direction == rdBottom;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    const double d = Distance();
    if (d <= 0)
        return;
    // Ticks and labels stand on the edge that faces the work area.
    const auto point = [&](double along, int fromEdge) {
        const int a = int(along);
        switch (Direction) {
        case rdTop: return QPoint(a, depth - 1 - fromEdge);
        case rdBottom: return QPoint(a, fromEdge);
        case rdLeft: return QPoint(depth - 1 - fromEdge, a);
        case rdRight: return QPoint(fromEdge, a);
        }
        return QPoint();
    };
    painter.setPen(QColor(128, 0, 0));
    int tick = 0;
    // A tick every 2 * d pixels, with every fifth tick longer, 8 pixels against 6.
    for (double at = 0; at < length; at += 2 * d, ++tick) {
        const int size = tick % 5 == 0 ? 8 : 6;
        painter.drawLine(point(at, 0), point(at, size));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A label every 20 steps, that is every tenth tick. In inches at scale 100 the step is 0.5, so
    // the first label is 20 * 0.5 / 10 = 1 at 96 pixels. In millimetres the first label is 10, at
    // about 37.8 pixels.
    for (int i = 20; i * d < length; i += 20) {
        const double value = i * m_step / 10 * (Units == ruMilli ? 10 : 1);
        const QString label = QString::number(value, 'g', 6);
        const QPoint at = point(i * d, 8);
        painter.save();
        painter.translate(at);
        if (Direction == rdLeft)
            painter.rotate(-90);
        else if (Direction == rdRight)
            painter.rotate(90);
        const int w = painter.fontMetrics().horizontalAdvance(label);
        const int h = painter.fontMetrics().ascent();
        const bool beforeEdge = Direction == rdTop || Direction == rdLeft;
        painter.drawText(-w / 2, beforeEdge ? 0 : h, label);
        painter.restore();
    }
    if (HairLine && m_hairLinePos >= 0) {
        // Not-xor with blue: blue on the white ground, the inverse of what it crosses on the
        // ticks and labels, so that they stay readable under it.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        const int labelHeight = QFontMetrics(font).height();
        if (HairLineStyle == hlsLine) {
            painter.setPen(Qt::blue);
            painter.drawLine(point(m_hairLinePos, 8), point(m_hairLinePos, labelHeight + 10));
        } else {
            // The block style fills from position 2 up to the hair line, across the label band.
            painter.fillRect(QRect(point(2, 8), point(m_hairLinePos, labelHeight + 10)).normalized(), Qt::blue);
        }
    }
}

// ---- TZrUpDown

TZrUpDown::TZrUpDown(QLineEdit *associate, int min, int max, QWidget *parent)
    : QWidget(parent), m_associate(associate), m_min(min), m_max(max)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QPushButton(QStringLiteral("▲"), this);
    m_down = new QPushButton(QStringLiteral("▼"), this);
    for (QPushButton *button : {m_up, m_down}) {
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
        QFont font = button->font();
        font.setPixelSize(7);
        button->setFont(font);
        layout->addWidget(button);
    }
    // Each click moves by one from the current position. SetPosition clamps the result, so the
    // ends simply repeat.
    connect(m_up, &QPushButton::clicked, this, [this] { SetPosition(Position() + 1); });
    connect(m_down, &QPushButton::clicked, this, [this] { SetPosition(Position() - 1); });
}

int TZrUpDown::Position() const
{
    // A TZrFloatEdit's value is truncated to int. For a plain edit, text that does not parse gives
    // m_min, and the value is always clamped to the range.
    if (auto *number = qobject_cast<TZrFloatEdit *>(m_associate))
        return qBound(m_min, int(number->GetValue()), m_max);
    bool ok = false;
    const int value = m_associate->text().toInt(&ok);
    return ok ? qBound(m_min, value, m_max) : m_min;
}

void TZrUpDown::SetPosition(int position)
{
    position = qBound(m_min, position, m_max);
    if (auto *number = qobject_cast<TZrFloatEdit *>(m_associate))
        number->SetValue(position);
    else
        m_associate->setText(QString::number(position));
}

// ---- Dialogs

namespace {

void AddButtons(QDialog *dialog, QBoxLayout *layout, QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The OK button is the default, so Enter accepts the dialog.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// An edit for whole numbers only (0 digits) from 1 to max.
TZrFloatEdit *CountEdit(QWidget *parent, int max, int value)
{
    auto *edit = new TZrFloatEdit(parent);
    edit->SetDigits(0);
    edit->SetMax(max);
    edit->SetMin(1);
    edit->SetValue(value);
    return edit;
}

} // namespace

TfrmZrNewTable::TfrmZrNewTable(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请输入表格的行列数目"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Rows and columns both start at 6, and the up-downs use the same 1..99999 range as their
    // edits.
    Edit1 = CountEdit(this, 99999, 6);
    Edit2 = CountEdit(this, 99999, 6);
    UpDown1 = new TZrUpDown(Edit1, 1, 99999, this);
    UpDown2 = new TZrUpDown(Edit2, 1, 99999, this);
    grid->addWidget(new QLabel(QStringLiteral("行："), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(UpDown1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("列："), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(UpDown2, 1, 2);
    layout->addLayout(grid);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    AddButtons(this, layout, BitBtn1, BitBtn2);
}

TZrVSplitForm::TZrVSplitForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("拆分个数"), this);
    auto *row = new QHBoxLayout(group);
    // The split count starts at 2 within 1..20.
    Edit1 = CountEdit(group, 20, 2);
    SlitCount = new TZrUpDown(Edit1, 1, 20, group);
    row->addWidget(Edit1);
    row->addWidget(SlitCount);
    layout->addWidget(group);
    OkBtn = new QPushButton(QStringLiteral("确定"), this);
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    AddButtons(this, layout, OkBtn, CancelBtn);
}

// ---- Font pick lists

TZrPickList::TZrPickList(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer is removed and insertion is turned off; Complete does the inline completion
    // instead.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (!m_deleting)
            Complete(typed);
    });
}

bool TZrPickList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Remembers whether the last key was Backspace or Delete. Without this, the textEdited
        // signal that follows a deletion would complete again and put the deleted part straight
        // back.
        m_deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    return QComboBox::eventFilter(watched, event);
}

// The text becomes the first item beginning with the typed text, the added part selected.
void TZrPickList::Complete(const QString &typed)
{
    if (typed.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.startsWith(typed, Qt::CaseInsensitive)) {
            // The typed text keeps its own case and only the rest of the item is added. The added
            // part is selected, so the next key replaces it. Typing "ar" against "Arial" gives
            // "arial" with the last 3 characters selected.
            lineEdit()->setText(typed + item.mid(typed.size()));
            lineEdit()->setSelection(int(typed.size()), int(item.size() - typed.size()));
            return;
        }
    }
}

TZrFontSizeBox::TZrFontSizeBox(QWidget *parent) : TZrPickList(parent)
{
    addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
              QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("24"),
              QStringLiteral("32"), QStringLiteral("48"), QStringLiteral("72")});
    // Up to 4 digits, and empty text is allowed. Empty text reads as 0, which SetFontSize raises
    // to 1.
    lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this));
    setEditText(QString::number(m_size));
    connect(this, &QComboBox::textActivated, this, [this](const QString &text) { SetFontSize(text.toInt()); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { SetFontSize(currentText().toInt()); });
}

void TZrFontSizeBox::SetFontSize(int size)
{
    // Sizes below 1 become 1.
    m_size = qMax(1, size);
    if (currentText() != QString::number(m_size))
        setEditText(QString::number(m_size));
    // The size is passed to FontBox only when it differs. FontBox::SetSelFont calls back into
    // SetFontSize, and this check is what ends that round trip.
    if (FontBox && FontBox->SelFont().pointSize() != m_size) {
        QFont font = FontBox->SelFont();
        font.setPointSize(m_size);
        FontBox->SetSelFont(font);
    }
}

int ZrFontStyles(const QFont &font)
{
    // Bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Bold with underline gives 5.
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

void ZrSetFontStyles(QFont &font, int styles)
{
    font.setBold(styles & 1);
    font.setItalic(styles & 2);
    font.setUnderline(styles & 4);
    font.setStrikeOut(styles & 8);
}

TZrFontOutlineBox::TZrFontOutlineBox(QWidget *parent) : QComboBox(parent)
{
    addItems({QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Bold Italic")});
    // The item index equals the low two bits (Regular 0, Bold 1, Italic 2, Bold Italic 3), so
    // choosing an item keeps the underline and strike-out bits.
    connect(this, &QComboBox::activated, this, [this](int n) { SetFontStyles((m_styles & ~3) | n); });
}

void TZrFontOutlineBox::SetFontStyles(int styles)
{
    m_styles = styles & 15;
    setCurrentIndex(m_styles & 3);
    // As with the size box, the font is passed on only when the styles differ, which ends the
    // round trip through SetSelFont.
    if (FontBox && ZrFontStyles(FontBox->SelFont()) != m_styles) {
        QFont font = FontBox->SelFont();
        ZrSetFontStyles(font, m_styles);
        FontBox->SetSelFont(font);
    }
}

const QStringList &ZrFontNames()
{
    // The family list is read from the font database once and kept. It is sorted before
    // removeDuplicates, and the entry "Default" is dropped.
    static const QStringList names = [] {
        QStringList list = QFontDatabase::families();
        list.removeAll(QStringLiteral("Default"));
        list.sort();
        list.removeDuplicates();
        return list;
    }();
    return names;
}

// Any family that the font database reports as smoothly scalable counts as TrueType here.
bool ZrIsTrueTypeFont(const QString &family) { return QFontDatabase::isSmoothlyScalable(family); }

const QPixmap &ZrTrueTypePicture()
{
    // A 16-pixel mark of two overlapping T shapes, grey and dark blue, built once and shared by
    // every list.
    static const QPixmap picture = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const auto letterT = [&p](int x, int y, const QColor &color) {
            p.fillRect(x, y, 9, 2, color);
            p.fillRect(x + 3, y + 2, 3, 8, color);
        };
        letterT(1, 2, QColor(128, 128, 128));
        letterT(6, 5, QColor(0, 0, 128));
        return pixmap;
    }();
    return picture;
}

QFont TZrFontItemDelegate::ItemFont(const QString &family, const QFont &listFont)
{
    // Takes the list's size in whichever form it is set, pixels or points, so each name is drawn
    // at the list's size in its own family.
    QFont font(family);
    if (listFont.pixelSize() > 0)
        font.setPixelSize(listFont.pixelSize());
    else
        font.setPointSizeF(listFont.pointSizeF());
    return font;
}

void TZrFontItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString family = index.data(Qt::DisplayRole).toString();
    // The style draws the ground and the selection; the name and the mark are ours.
    item.text.clear();
    const QWidget *widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    painter->save();
    const QRect r = option.rect;
    if (ZrIsTrueTypeFont(family)) {
        const QPixmap &mark = ZrTrueTypePicture();
        painter->drawPixmap(r.left() + 2, r.top() + (r.height() - mark.height()) / 2, mark);
    }
    painter->setFont(ItemFont(family, option.font));
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    painter->drawText(r.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    painter->restore();
}

QSize TZrFontItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString family = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(ItemFont(family, option.font));
    // The width covers the indent, the name and 4 pixels. The height is enough for the taller of
    // the mark and the text, plus 2.
    return QSize(TextIndent + metrics.horizontalAdvance(family) + 4,
                 qMax(ZrTrueTypePicture().height() + 2, metrics.height() + 2));
}

TZrFontBox::TZrFontBox(QWidget *parent) : TZrPickList(parent)
{
    setItemDelegate(new TZrFontItemDelegate(this));
    FillItems();
    // A choice from the list changes only the family, keeping the current size and styles.
    connect(this, &QComboBox::textActivated, this, [this](const QString &name) {
        QFont font = m_font;
        font.setFamily(name);
        SetSelFont(font);
    });
}

void TZrFontBox::FillItems()
{
    // The list is cleared and refilled from ZrFontNames, keeping only smoothly scalable families
    // when TrueType-only is set.
    clear();
    for (const QString &name : ZrFontNames())
        if (!m_ttOnly || ZrIsTrueTypeFont(name))
            addItem(name);
}

void TZrFontBox::SetTTOnly(bool only)
{
    if (only == m_ttOnly)
        return;
    m_ttOnly = only;
    FillItems();
    // Refilling clears the edit text, so the family of the held font is put back.
    setEditText(m_font.family());
}

void TZrFontBox::SetSelFont(const QFont &font)
{
    m_font = font;
    setEditText(font.family());
    // The partner boxes are updated, and they call back only when their value differs. A font set
    // in pixels (pointSize -1) leaves the size box as it is. FontChange is emitted on every call,
    // even when nothing changed.
    if (OutlineBox)
        OutlineBox->SetFontStyles(ZrFontStyles(font));
    if (SizeBox && font.pointSize() > 0)
        SizeBox->SetFontSize(font.pointSize());
    emit FontChange();
}
