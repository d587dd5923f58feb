/*
 * Starts M712: sets up the application and its icon, then runs the program with the file NamedFile
 * picks from the command-line arguments.
 */
#include "program.h"

#include "features/nameplate/namedfile.h"

#include <QIcon>

int main(int argc, char** argv)
{
    const shell::TApplication application(argc, argv, m712::Product);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/M712.ico")));
    m712::TProgram program;
    return program.Run(features::nameplate::NamedFile(QCoreApplication::arguments()));
}
