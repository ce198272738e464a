// The selection of files for the reports and the comment editor.
#pragma once

struct selstate {
    int skipid = 0; // the selection rejects ID records (B, U and ^U)
};
extern selstate sel;
