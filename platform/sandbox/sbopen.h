// The program's answers to the decoder's opens by name.
#pragma once

// What one request lends the decoder: the image, and the scratch file it
// may have asked for (-1: none yet; the caller closes it after the request).
struct sblent {
    int image = -1;
    int scratch = -1;
};

// Answers the open waiting on listener. A new file (the disk-image
// library's scratch file for unpacking an image) is a file in memory; a
// read-only open is a fresh descriptor of the image when it names the
// image, else of the scratch file if there is one; any other open is
// refused by the filter before it gets here. False when the decoder is to
// be ended: it asked with no image lent, or for a call the filter does not
// pass on.
bool sb_answeropen(int listener, sblent *lent);
