/*
 * Lays out a fixed-size box whose child controls are all placed in dialog units, each owned and
 * deleted by the dialog.
 */
#include "ui/AboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "layout/DialogUnits.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About orv"));
    setFont(DialogUnits::DialogFont());
    // The units are taken from font(), so the dialog's font must be set before this; otherwise the
    // size and positions below would be scaled for another font.
    const DialogUnits units(font());
    setFixedSize(units.size(217, 71));

    // Controls in template order, which is also the tab order.
    auto* icon = new QLabel(this);
    // An icon control shows the 32 x 32 image whatever its template size.
    icon->setGeometry(QRect(units.rect(11, 17, 18, 20).topLeft(), QSize(32, 32)));
    icon->setPixmap(QIcon(QStringLiteral(":/tallo.svg")).pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("Tallo Version 1.0 for Windows"), this);
    // Keeps QLabel from guessing whether the text is rich text.
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(units.rect(45, 10, 105, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(178, 7, 32, 14));
    // Enter presses OK, and accept() then closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* purpose = new QLabel(QStringLiteral("Quest report utility for Darklands"), this);
    purpose->setTextFormat(Qt::PlainText);
    purpose->setGeometry(units.rect(45, 25, 115, 8));

    ok->setFocus();
}
