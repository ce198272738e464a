// GET_LIST and freelist: file specifications typed one per line.
#include "console/input.h"
#include "console/screen.h"
#include "console/names.h"
#include "platform/sys/heap.h"

// Reads file specs until an empty line and links them in typing order. An empty list and an
// abandoned one both return nullptr; escaped tells them apart. The caller owns the nodes and
// releases them with freelist.
specnode *GET_LIST()
{
    specnode *list = nullptr;
    specnode **tail = &list;
    for (;;) {
        putmsg("Filespec: ", 1);
        // Size 13 leaves 12 characters: eight, a dot and three.
        char *text = getname(13, 1);
        if (!text) {
            if (!escaped) return list;
            freelist(list);
            return nullptr;
        }
        auto *node = static_cast<specnode *>(zmalloc(sizeof(specnode)));
        if (!node) {
            zfree(text);
            hitkey("Out of memory in GET_LIST", hk_bottom);
            freelist(list);
            escaped = 1; // abandoned, not an empty list
            return nullptr;
        }
        splitname(text, node->name, node->ext);
        node->next = nullptr;
        zfree(text);
        *tail = node;
        tail = &node->next;
    }
}

void freelist(specnode *list)
{
    while (list) {
        // Saved first, because the node cannot be read once freed.
        specnode *next = list->next;
        zfree(list);
        list = next;
    }
}
