#pragma once
// The end of a process at a chosen moment of its writing: an SQLite file system of the test's own,
// made the default for every database the process opens afterwards, that counts the writes, syncs,
// truncations and deletions made to the files whose names hold one of the given words (a database,
// its journal, a super-journal), and kills the process (SIGKILL, as a power cut or the task
// manager would) just before the n-th of them. n = 0 counts without killing.
#include <QStringList>

namespace testsupport {

void Morre_na_Escrita(const QStringList& arquivos, int n);
// How many such writes happened since Morre_na_Escrita.
int Escritas_Contadas();

}  // namespace testsupport
