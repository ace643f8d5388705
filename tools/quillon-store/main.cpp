// quillon-store: administers store files from the command line.
#include "tools/quillon-store/storetool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-store"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(QUILLON_VERSION_MAJOR)
                                                .arg(QUILLON_VERSION_MINOR)
                                                .arg(QUILLON_VERSION_PATCH));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return quillon::storetool::run(QCoreApplication::arguments(), out, err);
}
