// The statistics of the catalogue (the D command).
#pragma once

// Counts, capacities and free memory on the screen.
void statistics();

// The same figures as text (a line break before each line, none after the
// last) into out.
void statstext(char *out, int size);
