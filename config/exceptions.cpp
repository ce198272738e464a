// The configured exceptions list as a test of one file.
#include "catalog/wildmatch.h"
#include "config/config.h"

int isexception(const char *name, const char *ext)
{
    return speclistmatch(cfg.exceptions, name, ext);
}
