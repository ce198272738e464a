// Installs the Ctrl-Break handler at start-up.
#include "index/onbreak.h"
#include "main/menu.h"
#include "platform/conio.h"

void installbreak()
{
    dos_setbreak(onbreak);
}
