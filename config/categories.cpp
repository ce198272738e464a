// The predefined categories, one text per letter, inserted with Alt+letter.
#include <cstring>

#include "config/config.h"

void categories(int mode)
{
    if (mode == 0) {
        memset(cfg.precat, 0, sizeof cfg.precat);
        strcpy(cfg.precat['B' - 'A'], "Business");
        strcpy(cfg.precat['G' - 'A'], "Games");
        strcpy(cfg.precat['U' - 'A'], "Utilities");
        strcpy(cfg.precat['W' - 'A'], "Word Processing");
    }
}
