#include "comum/descompacta_zip.h"


QStringList Arquivos_Protegidos() {
  QStringList nomes;
  for (const QString& banco : {QStringLiteral("Dados"), QStringLiteral("Manutenção")}) {
    const QString arquivo = banco + QStringLiteral(".Mdb");
    // Beside a database, its journal would roll it back to pages of the archive's choosing at the
    // next read, and its lock file is what keeps two copies of the program off one row.
    nomes << arquivo << arquivo + QStringLiteral("-journal") << arquivo + QStringLiteral("-wal")
          << arquivo + QStringLiteral("-shm") << banco + QStringLiteral(".ldb");
  }
  return nomes;
}

namespace {
QString caminho(QString path) { return path.replace(u'\\', u'/'); }
}  // namespace

zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos, qint64 limite) {
  zipkit::UnzipSettings settings;
  settings.overwrite = true;  // overwrite mode 11: replace existing files
  settings.archive = caminho(arquivo);
  settings.include = incluir;
  settings.extractTo = caminho(destino);
  settings.restoreStructure = restaurarEstrutura != 0;
  settings.protectedNames = protegidos;
  settings.maxTotalSize = limite;
  return zipkit::unzip(settings).status;
}
