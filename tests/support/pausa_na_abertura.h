#pragma once
// A chosen moment of a process's work on its databases, to let another process act there: an
// SQLite file system of the test's own, made the default for every database the process opens
// afterwards, that runs a routine once, just before the next file whose name ends with the given
// one is opened through it (a database attached to another's handle, for instance). The routine
// runs inside SQLite's call: it may wait for another process, never use a database of this one.
// An empty routine disarms it.
#include <QString>
#include <functional>

namespace testsupport {

void Pausa_na_Abertura(const QString& fim_do_nome, std::function<void()> rotina);

}  // namespace testsupport
