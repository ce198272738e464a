// The real terminal (being written): not yet taken over.
#include "platform/term.h"

#include "platform/pc.h"

bool term_active()
{
    return false;
}
void term_restore() {}
void term_resume() {}
void term_flush(bool) {}
void term_settitle(const char *) {}
int pc_initterm()
{
    return 1;
}
