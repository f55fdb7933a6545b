#include "comum/descompacta_zip.h"

#include "platform/desktop/own_file.h"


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
QString caminho_de(QString path) { return path.replace(u'\\', u'/'); }

// What stands at the archive's name and is not the program's own readable file is that name's error.
void Confere(const zipkit::UnzipResult& resultado, const QString& arquivo) {
  if (resultado.status == zipkit::ArchiveRefused) ownfile::fail(arquivo, resultado.systemError, true);
}
}  // namespace

zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos, qint64 limite,
                               qint64 membros, qint64* entradas) {
  zipkit::UnzipSettings settings;
  settings.overwrite = true;  // overwrite mode 11: replace existing files
  settings.archive = caminho_de(arquivo);
  settings.include = incluir;
  settings.extractTo = caminho_de(destino);
  settings.restoreStructure = restaurarEstrutura != 0;
  settings.protectedNames = protegidos;
  settings.maxTotalSize = limite;
  settings.maxMembers = membros;
  const zipkit::UnzipResult resultado = zipkit::unzip(settings);
  Confere(resultado, arquivo);
  if (entradas) *entradas = resultado.entries;
  return resultado.status;
}

zipkit::Status Descompacta_Membro(const QString& arquivo, const QString& membro, const QString& pasta,
                                  QString& caminho, qint64 limite, qsizetype* outros) {
  caminho.clear();
  if (outros) *outros = 0;
  zipkit::UnzipSettings settings;
  settings.archive = caminho_de(arquivo);
  settings.include = membro;
  settings.extractTo = caminho_de(pasta);
  settings.maxTotalSize = limite;
  settings.maxMembers = Limite_Membros;
  // Two members of that name would land on one another: the archive is not the one it claims.
  const zipkit::UnzipResult resultado = zipkit::unzip(settings);
  Confere(resultado, arquivo);
  if (outros) *outros = resultado.skipped;
  if (resultado.status != zipkit::Ok) return resultado.status;
  if (resultado.written.size() != 1) return zipkit::ArchiveDamaged;
  caminho = settings.extractTo + u'/' + resultado.written.front();
  return zipkit::Ok;
}
