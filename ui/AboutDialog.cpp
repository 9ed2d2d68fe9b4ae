#include "ui/AboutDialog.h"

#include <algorithm>

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "layout/DialogUnits.h"

namespace {

// The system the program was built for.
constexpr const char* kPlatform =
#if defined(Q_OS_WIN)
    "Windows";
#elif defined(Q_OS_MACOS)
    "macOS";
#elif defined(Q_OS_LINUX)
    "Linux";
#else
    "Unix";
#endif

} // namespace

QString AboutDialog::versionText()
{
    return tr("Tallo Version %1 for %2").arg(QStringLiteral(TALLO_VERSION), QLatin1String(kPlatform));
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Tallo"));
    setFont(DialogUnits::dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.size(217, 71));

    // Controls in template order, which is also the tab order.
    auto* icon = new QLabel(this);
    // An icon control shows the 32 x 32 image whatever its template size.
    icon->setGeometry(QRect(units.rect(11, 17, 18, 20).topLeft(), QSize(32, 32)));
    icon->setPixmap(QIcon(QStringLiteral(":/tallo.svg")).pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* name = new QLabel(versionText(), this);
    name->setTextFormat(Qt::PlainText);
    // Wider where the version needs it, up to the OK button.
    QRect nameRect = units.rect(45, 10, 105, 8);
    const int okLeft = units.rect(178, 7, 32, 14).left();
    nameRect.setWidth(std::clamp(name->fontMetrics().horizontalAdvance(name->text()) + 2, nameRect.width(),
                                 okLeft - nameRect.left() - units.rect(0, 0, 4, 0).width()));
    name->setGeometry(nameRect);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(units.rect(178, 7, 32, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* purpose = new QLabel(tr("Quest report utility for Darklands"), this);
    purpose->setTextFormat(Qt::PlainText);
    purpose->setGeometry(units.rect(45, 25, 115, 8));

    ok->setFocus();
}
