// The program's answers to the decoder's opens by name.
#pragma once

// Answers the open waiting on listener: a read-only open is given a new
// descriptor of image (the decoder can open nothing else, whatever name
// it gives), one for writing is refused. False when the decoder is to be
// ended: it asked with no image lent, or for a call the filter does not
// pass on.
bool sb_answeropen(int listener, int image);
