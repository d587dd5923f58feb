#include "program.h"

int main(int argc, char** argv)
{
    m712::TProgram program;
    return shell::RunApplication(argc, argv, QStringLiteral("M712"), program.Parts());
}
