#include "program.h"

int main(int argc, char** argv)
{
    const shell::TApplication application(argc, argv, m712::Product);
    m712::TProgram program;
    return program.Run();
}
