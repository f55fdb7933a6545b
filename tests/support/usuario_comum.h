#pragma once
// Rights on files only bind a user other than root. A test that needs a file the running user may
// not read (made so with chmod 000) starts with COMO_USUÁRIO_COMUM(): run as root, as the suite
// runs in CI, it runs its own body again in a new process of the test program under an
// unprivileged account (uid and gid 65534, no other groups) and passes or fails with it; run as
// any other user, it goes on here.
#include <QString>

namespace testsupport {

// True when this process is root and the current test has been run, and judged, in a child process
// under the unprivileged account: the caller returns at once.
bool Repete_Como_Usuário_Comum();

// The account the child runs under.
constexpr unsigned Uid_Comum = 65534;

}  // namespace testsupport

#define COMO_USUÁRIO_COMUM()                                  \
  do {                                                        \
    if (testsupport::Repete_Como_Usuário_Comum()) return;     \
  } while (false)
