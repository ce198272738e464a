// The catalogue builder and snapshots under the names the indexing tests use
// (tests/support/catalogue.h).
#pragma once
#include "tests/support/catalogue.h"

namespace catbuild
{

using catfix::disk;
using catfix::fresh;
using catfix::load;
using catfix::restore;
using catfix::save;
using catfix::snapshot;
using catfix::take;

} // namespace catbuild
