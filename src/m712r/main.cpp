#include "program.h"

int main(int argc, char** argv)
{
    m712r::TProgram program;
    return shell::RunApplication(argc, argv, QStringLiteral("M712R"), program.Parts());
}
