// The Ctrl-Break handler installed at start-up.
#pragma once

// Sets ms.aborted; the program continues where it was.
void onbreak();
