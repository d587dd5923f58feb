#include "program.h"

int main(int argc, char** argv)
{
    const shell::TApplication application(argc, argv, m712r::Product);
    m712r::TProgram program;
    return program.Run();
}
