/*
 * Paints the cells of the quest log and puts coloured grounds behind the find's matches. For each
 * cell paint() asks the callback for its matches: without any, the base class draws it; otherwise
 * the style draws all but the text, which is then laid out and drawn here with the marks.
 */
#include "ui/QuestLogDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "ui/Contrast.h"

QuestLogDelegate::QuestLogDelegate(MarksOf marks, QObject* parent)
    : QStyledItemDelegate(parent), marks_(std::move(marks))
{}

void QuestLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An empty callback is allowed and means no matches; calling it would throw.
    const Marks marks = marks_ ? marks_(index) : Marks{};
    if (marks.matches.empty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style draws the cell without its text; the text follows with its marks.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor textColour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the highlight colour is already the ground, so the marks take the text
    // colour instead.
    const QColor ground = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const QColor highlight =
        selected ? option.palette.color(group, QPalette::Text) : option.palette.color(group, QPalette::Highlight);
    // As strongly as the text still reads on it.
    int tenths = 10;
    // Steps down from 1.0 by tenths until the contrast suffices, and stops at 0.4 even if it does
    // not, so that a mark stays visible.
    while (tenths > 4 && Contrast(textColour, Blend(highlight, ground, tenths / 10.0)) < kTextContrast)
        --tenths;

    QList<QTextLayout::FormatRange> ranges;
    for (std::size_t i = 0; i < marks.matches.size(); ++i) {
        QTextLayout::FormatRange range;
        range.start = marks.matches[i].start;
        range.length = marks.matches[i].length;
        QColor marked = highlight;
        // With tenths at 8 the current match gets an alpha of 0.8 and the others 0.28. A current
        // of -1 equals no index, so all are faint.
        marked.setAlphaF(static_cast<float>(tenths / 10.0 * (static_cast<int>(i) == marks.current ? 1.0 : 0.35)));
        range.format.setBackground(marked);
        ranges << range;
    }
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The inset Qt's common style gives item text, so that marked and unmarked cells line up.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    textRect.adjust(margin, 0, -margin, 0);
    QTextLayout layout(text, item.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough for any cell; the clip below cuts what does not fit.
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(textColour);
    const qreal y = textRect.top() + (textRect.height() - line.height()) / 2;
    qreal x = textRect.left();
    // The natural width is that of the text itself, not the huge line width set above.
    if (item.displayAlignment & Qt::AlignRight)
        x = textRect.right() - line.naturalTextWidth();
    layout.draw(painter, QPointF(x, y), ranges);
    painter->restore();
}
