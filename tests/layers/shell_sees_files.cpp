#include "files/fileform.h" // the shell sits below the file window
