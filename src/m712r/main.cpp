/*
 * Starts M712R. The application is declared first so it outlives the program, which runs with the
 * file that the command-line arguments name.
 */
#include "program.h"

#include "features/nameplate/namedfile.h"

#include <QIcon>

int main(int argc, char** argv)
{
    const shell::TApplication application(argc, argv, m712r::Product);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/M712R.ico")));
    m712r::TProgram program;
    return program.Run(features::nameplate::NamedFile(QCoreApplication::arguments()));
}
