// SPDX-License-Identifier: Apache-2.0
// quillon-render-icon DIR NAME SIZE...: writes the program icon, drawn by
// shell/artwork, as DIR/SIZExSIZE/apps/NAME.png for each SIZE and as
// DIR/scalable/apps/NAME.svg: the hicolor layout the desktop looks in. Run
// by the build, so the files never drift from the window's own icon.
#include "ui/drawnicon.h"
#include "shell/artwork.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgGenerator>
#include <QTextStream>

#include <cstdio>

namespace {

// Parses the arguments, then writes the scalable drawing first and one bitmap per size after it.
// Both writers create their folder, draw the same artwork and return whether it worked. A failed
// write gives exit code 1 at the end, a wrong argument gives 2 at once.
constexpr int kSvgSide = 256;

bool writePng(const QString &dir, const QString &name, int size, QTextStream &err)
{
    // Both %2 marks take the size: "out" and 48 give out/48x48/apps.
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage image = quillon::renderDrawing(
        [](QPainter &p, const quillon::Ink &) { quillon::drawProgramIcon(p); }, quillon::kArtworkGrid,
        size, quillon::Ink{});
    if (!QDir().mkpath(folder) || !image.save(path, "PNG")) {
        err << "quillon-render-icon: cannot write " << path << '\n';
        return false;
    }
    return true;
}

bool writeSvg(const QString &dir, const QString &name, QTextStream &err)
{
    const QString folder = dir + QStringLiteral("/scalable/apps");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    // The generator opens the file but makes no folders, so the folder has to exist before begin.
    if (!QDir().mkpath(folder)) {
        err << "quillon-render-icon: cannot create " << folder << '\n';
        return false;
    }
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kSvgSide, kSvgSide));
    svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
    svg.setTitle(QStringLiteral("Quillon"));
    QPainter p;
    if (!p.begin(&svg)) {
        err << "quillon-render-icon: cannot write " << path << '\n';
        return false;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The artwork draws in grid units; the scale brings them to the side of the view box.
    p.scale(kSvgSide / quillon::kArtworkGrid, kSvgSide / quillon::kArtworkGrid);
    quillon::drawProgramIcon(p);
    return p.end();
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 3) {
        err << "Usage: quillon-render-icon DIR NAME SIZE...\n";
        return 2;
    }
    const QString dir = args.takeFirst();
    const QString name = args.takeFirst();
    bool ok = writeSvg(dir, name, err);
    for (const QString &text : args) {
        bool isNumber = false;
        const int size = text.toInt(&isNumber);
        // Sizes are checked one by one as they are reached: "48 x" leaves the SVG and the 48 pixel
        // PNG written before it returns 2.
        if (!isNumber || size < 1 || size > 1024) {
            err << "quillon-render-icon: \"" << text << "\" is no icon size\n";
            return 2;
        }
        // The call stands left of && so that a size is still written after an earlier one failed.
        ok = writePng(dir, name, size, err) && ok;
    }
    return ok ? 0 : 1;
}
