// libFuzzer target: the configuration reader on arbitrary bytes. Every input
// must be read or refused without a crash, a leak or a hang; what it reads
// completely is written and read back to the same bytes.
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "config/conffile.h"
#include "console/input.h"
#include "tests/fuzz/fuzzcon.h"
#include "console/conmode.h"
#include "config/config.h"

namespace
{

bool started = false;

// The start-up settings: the defaults of configure and the categories.
void defaults()
{
    freelist(cfg.exceptions);
    cfg = config{};
    conset = conmode{};
    categories(cats_init);
    cat.maxfiles = 3000;
    cat.maxsubdirs = 600;
    cat.maxdisks = 300;
}

int read(const uint8_t *data, size_t size)
{
    FILE *fp = fuzzcon::open(data, size);
    int rc = readconf(fp, "FUZZ.CNF");
    fclose(fp);
    return rc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) {
        fuzzcon::start();
        started = true;
    }
    defaults();
    if (read(data, size) == 0) {
        char *first = nullptr, *second = nullptr;
        size_t n1 = 0, n2 = 0;
        if (!fuzzcon::capture(writeconf, &first, &n1)) abort();
        if (read(reinterpret_cast<uint8_t *>(first), n1) != 0) abort();
        if (!fuzzcon::capture(writeconf, &second, &n2) || n1 != n2 ||
            memcmp(first, second, n1) != 0)
            abort();
        free(first);
        free(second);
    }
    if (conset.rows < 12 || conset.rows > 50 || conset.scrmode < 0 || conset.scrmode > 2)
        abort(); // the console could not use these
    freelist(cfg.exceptions);
    cfg.exceptions = nullptr;
    return 0;
}
