// Pauses of screen output: between pages, at the end of a report, and after a
// wrong answer.
#pragma once

// "--More--", one key without echo (Ctrl-C sets cbrk.aborted), then a cleared screen.
void morewait();

// "Hit any key for main menu..." and one key without echo.
void mainwait();

// Type-ahead discarded, then "What?" with bell and key wait.
void what();
