// The listing cache of a FAT drive: directories read once until a reset, and
// the room of the listings it lets go of kept for the next ones.
#include "platform/drives/fatcache.h"

uint64_t fatimg_dirreads = 0;

std::shared_ptr<std::vector<dosentry>> fatlistings::get(const fatvol &v, uint32_t c)
{
    auto it = dircache.find(c);
    if (it != dircache.end()) return it->second;
    if (dircache.size() >= maxcached) drop();
    // A spare listing's room, or a new one; the spare stays spare until read.
    auto ents = spare.empty() ? std::make_shared<std::vector<dosentry>>() : spare.back().mapped();
    if (v.direntries(c, *ents) != 0) return nullptr;
    fatimg_dirreads++;
    if (spare.empty()) {
        dircache.emplace(c, ents);
    } else {
        auto node = std::move(spare.back());
        spare.pop_back();
        node.key() = c;
        dircache.insert(std::move(node));
    }
    return ents;
}

void fatlistings::drop()
{
    names.drop();
    while (!dircache.empty()) {
        auto node = dircache.extract(dircache.begin());
        const auto &ents = node.mapped();
        if (spare.size() < maxcached && ents.use_count() == 1 && ents->capacity() <= keptlisting)
            spare.push_back(std::move(node));
    }
}
