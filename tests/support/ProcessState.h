#pragma once

#include <QString>

namespace orvane::test {

// True once the process `pid` has ended: gone, or a zombie whose status its
// parent (perhaps the test itself) has not taken yet.
bool processEnded(const QString &pid);

} // namespace orvane::test
