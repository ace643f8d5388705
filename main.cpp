// Quillon's entry point: everything lives in the program's libraries.
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return quillon::Main(app);
}
