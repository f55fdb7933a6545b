#pragma once
// A folder of its own file system: a small tmpfs mounted on a fresh folder, for tests that need a
// second "drive". Mounting needs root (as on CI); elsewhere Monta() says why it could not.
#include <QString>

namespace testsupport {

class MontagemTmpfs {
 public:
  MontagemTmpfs() = default;
  MontagemTmpfs(const MontagemTmpfs&) = delete;
  MontagemTmpfs& operator=(const MontagemTmpfs&) = delete;
  ~MontagemTmpfs();

  // Mounts a tmpfs on `pasta` (created when missing). False with the reason in Motivo() when it
  // cannot be mounted here.
  bool Monta(const QString& pasta);
  const QString& Motivo() const { return motivo_; }

 private:
  QString pasta_;
  QString motivo_;
};

}  // namespace testsupport
