// SPDX-License-Identifier: Apache-2.0
// The splash window.
#include "shell/frmsplash.h"

#include "shell/artwork.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Both sizes are in device-independent pixels. With the row's 1-pixel margins the text column gets
// 460 - 2 - 130 = 328 pixels, and its own margins of 24 leave 280 for the title.
const QSize kSplashSize(460, 240);
const QSize kPictureSize(130, 240);

} // namespace

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(QUILLON_VERSION_MAJOR)
        .arg(QUILLON_VERSION_MINOR)
        .arg(QUILLON_VERSION_PATCH);
}

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSplashSize);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    // The labels inherit this palette, so their text stays dark on white whatever colours the
    // desktop theme uses.
    pal.setColor(QPalette::WindowText, QColor(24, 40, 72));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(splashPicture(kPictureSize, devicePixelRatioF()));
    picture->setFixedSize(kPictureSize);

    auto *title = new QLabel(kSplashTitle, this);
    title->setObjectName(QStringLiteral("lblProductName"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setWordWrap(true);

    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto *text = new QVBoxLayout;
    text->setContentsMargins(24, 24, 24, 24);
    // Spare height is split 1 to 2 by the two stretches: of 90 spare pixels 30 go above the title
    // and 60 below the version.
    text->addStretch(1);
    text->addWidget(title);
    text->addSpacing(12);
    text->addWidget(version);
    text->addStretch(2);

    auto *row = new QHBoxLayout(this);
    // Children paint over their parent, so without this margin the picture would cover the edge
    // that paintEvent draws.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(picture);
    row->addLayout(text, 1);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    // A hairline edge, so the white window stands out on a light desktop.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QColor(120, 128, 140));
    // A one-pixel pen draws the right and bottom lines just outside the given size, hence the -1:
    // 459 by 239 here ends on the window's last pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSplash::showNow()
{
    // The available geometry leaves out taskbars and panels. On an area of 1920 by 1040 at the
    // origin this gives (959, 519) - (229, 119) = (730, 400).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // Paints at once, where update() would only queue the painting for an event loop that is not
    // running yet.
    repaint();
    // One pass so the window system maps and draws the window before the
    // long log-on begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace quillon
