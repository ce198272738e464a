// The pieces the listing lines share: the month names, the listing state,
// splitting packed dates and times, and the width of the fixed columns.
#include "report/lines.h"

#include "catalog/catalog.h"
#include "config/config.h"

liststate lst;

const char *const monthname[13] = {"illegal month", "January",  "February", "March",  "April",
                                   "May",           "June",     "July",     "August", "September",
                                   "October",       "November", "December"};

const char *monthof(int m)
{
    return monthname[m >= 1 && m <= 12 ? m : 0];
}

dtparts unpackdt(uint16_t date, uint16_t time)
{
    dtparts d;
    d.day = date & 31;
    d.month = (date >> 5) & 15;
    d.year = (((date >> 9) & 127) + 80) % 100;
    d.sec = (time & 31) * 2;
    d.min = (time >> 5) & 63;
    d.hour = (time >> 11) & 63;
    return d;
}

void setdatefields(const dtparts &d)
{
    datefields.day = d.day;
    datefields.month = d.month;
    datefields.year = d.year;
}

int infowidth()
{
    int w = 12;
    if (cfg.dupflag) w += 1;
    if (cfg.prsize) w += 8;
    if (cfg.prdate) {
        w += cfg.datestyle == 3 ? 11 : 10;
        if (cfg.prtime) {
            w += 7;
            if (cfg.prsecs) w += 3;
        }
    }
    return w;
}

int idrecord(uint16_t i)
{
    return cat.filetab[i].name[0] == '\0';
}
