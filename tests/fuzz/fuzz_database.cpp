// libFuzzer target: the database reader on arbitrary bytes. Every input must
// either load (and then save and load again to the same bytes) or be refused
// with an empty catalogue, without a crash, a leak or a hang; read whole in
// memory it must give what the stream gives.
#include <cstdlib>
#include <cstring>

#include "catalog/database.h"
#include "tests/fuzz/fuzzcon.h"
#include "catalog/catalog.h"

namespace
{

bool started = false;

void start()
{
    fuzzcon::start();
    catalloc(400, 60, 20);
    started = true;
}

// Every stored index points into the tables.
bool sound()
{
    if (cat.ns < 1 || !cat.subpath[0]) return false;
    for (unsigned i = 1; i < cat.ns; i++)
        if (cat.subdisk[i] >= cat.nv || !cat.subpath[i]) return false;
    for (unsigned i = 0; i < cat.nf; i++) {
        const filerec &f = cat.filetab[i];
        unsigned d = f.disk & ~unsigned(arcmember);
        if (d >= cat.nv || f.sub >= ((f.disk & arcmember) ? cat.nf : cat.ns)) return false;
    }
    return true;
}

void empty()
{
    cat.nv = 0; // no "Freeing" message
    freecat();
    mkroot();
}

int load(const uint8_t *data, size_t size)
{
    cat.nv = 0;
    freecat();
    FILE *fp = fuzzcon::open(data, size);
    int rc = readdb(fp, "FUZZ.DIR");
    fclose(fp);
    return rc;
}

// The same bytes read whole in memory.
int loadbytes(const uint8_t *data, size_t size)
{
    cat.nv = 0;
    freecat();
    return readdbbytes(data, size, "FUZZ.DIR");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) start();
    int rc = load(data, size);
    if (!sound()) abort();
    if (rc != 0) {
        if (cat.nv != 0 || cat.nf != 0 || cat.ns != 1)
            abort(); // a refused file leaves the empty catalogue
        if (loadbytes(data, size) == 0 || cat.nv != 0 || cat.nf != 0 || cat.ns != 1) abort();
        empty();
        return 0;
    }
    char *first = nullptr, *second = nullptr;
    size_t n1 = 0, n2 = 0;
    if (!fuzzcon::capture(writedb, &first, &n1)) abort();
    if (load(reinterpret_cast<uint8_t *>(first), n1) != 0) abort();
    if (!fuzzcon::capture(writedb, &second, &n2) || n1 != n2 || memcmp(first, second, n1) != 0)
        abort();
    char *third = nullptr;
    size_t n3 = 0;
    if (loadbytes(data, size) != 0 || !sound()) abort();
    if (!fuzzcon::capture(writedb, &third, &n3) || n1 != n3 || memcmp(first, third, n1) != 0)
        abort();
    free(first);
    free(second);
    free(third);
    empty();
    return 0;
}
