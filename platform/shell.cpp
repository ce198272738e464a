// The secondary command interpreter (being written).
#include "platform/shell.h"

int dos_shell()
{
    return 1;
}
