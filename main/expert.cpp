// The X command: expert mode on or off (off shows the menu).
#include "config/config.h"
#include "main/menu.h"

void expertcmd()
{
    cfg.expert = !cfg.expert;
}
