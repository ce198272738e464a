// The printer device PRN (LPT1): ZORVPRN names a file, appended to, or a
// |command whose standard input takes the bytes; the default is |lpr when lpr
// is installed.
#pragma once
#include <cstdio>

// Opens the printer for writing (text mode turns line feeds into CR LF, as
// DOS printed). nullptr and *err = DOS error 5 when there is no printer, the
// file cannot be opened, or it names something that is not a plain file or a
// printer device (a FIFO, a socket, a folder, a terminal).
FILE *dos_openprinter(const char *mode, int *err);

// What closing the printer had to do that the user should know, once: a
// command that did not end after its input ended was stopped. nullptr when
// nothing; the note is taken away by reading it.
const char *dos_printernote();

// Hangs up on a printer command still running (its whole process group), for
// the way out on a fatal signal: async-signal-safe.
void dos_printerhangup();
