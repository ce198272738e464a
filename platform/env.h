// The process environment as DOS programs see it.
#pragma once

// Value of an environment variable, or nullptr when it is not set.
const char *dos_getenv(const char *name);
