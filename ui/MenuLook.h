#pragma once

#include <QIcon>
#include <QProxyStyle>

class QPalette;
class QString;

// The menus' own look: their disabled items can be highlighted too, so that
// their prompts show in the status bar as the enabled items' do; and their
// check boxes stand out from the menu in any palette. Fusion frames a check
// box in the window colour darkened, which is faint on a light menu and all
// but black on black on a dark one: there the box gets a frame of the text
// colour, faded as far as it still stands out by 3 to 1. Other styles draw
// their boxes as they do.
class MenuStyle : public QProxyStyle {
public:
    // The application's style (a -style option's, or the desktop's), for the
    // menus on their own.
    MenuStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// A button image drawn from its SVG at 16 x 15 pixels, and at twice that for
// screens with a device pixel ratio of 2, for a toolbar of `palette`. What
// an image draws in currentColor is its ink, standing on the toolbar itself
// rather than on a page of the image: it keeps the colour the SVG gives it
// (its root's color) where that stands out from the toolbar's background by
// 4.5 to 1, as text must, and takes the palette's button text elsewhere, as
// on a dark toolbar. An image whose ink changed is shown disabled at half
// its strength over the toolbar, since the style's own greying would leave a
// light ink on a dark toolbar almost as it is.
QIcon ButtonIcon(const QString& resource, const QPalette& palette);
