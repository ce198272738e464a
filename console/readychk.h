// The drive-readiness check: 0 when the drive of path is ready, 1 after the user gave up.
#pragma once

int readychk(const char *path);
