// The statistics of the catalogue (the D command).
#pragma once

// Counts, capacities and free memory on the screen.
void statistics();
