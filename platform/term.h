// The real terminal: raw mode, the alternate screen, the renderer's schedule,
// and giving the terminal back.
#pragma once

bool term_active();

// Gives the terminal back: cooked mode, main screen, cursor visible, attributes
// reset. Safe to call when nothing was taken, and from a signal handler.
void term_restore();

// Takes the terminal again after term_restore (raw mode, alternate screen)
// and marks the screen for a full redraw.
void term_resume();

// Draws what changed now (force) or when the renderer's interval has passed.
void term_flush(bool force);

void term_settitle(const char *title);
