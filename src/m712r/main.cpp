#include "program.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    m712r::TProgram program;
    shell::TProgramParts parts = program.Parts();
    // The icon needs the application object, which exists by the time the window is made.
    parts.createMainWindow = [createWindow = parts.createMainWindow] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/M712R.ico")));
        return createWindow();
    };
    return shell::RunApplication(argc, argv, QStringLiteral("M712R"), parts);
}
