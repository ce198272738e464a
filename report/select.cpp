// The selection state.
#include "report/select.h"

selstate sel;
