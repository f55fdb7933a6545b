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

// Into the folder `destino`, or, with `descritor`, into the folder the caller holds open under that name.
zipkit::Status Descompacta(const QString& arquivo, const QString& incluir, const QString& destino, int descritor,
                           std::int16_t restaurarEstrutura, const QStringList& protegidos, qint64 limite,
                           qint64 membros, qint64* entradas) {
  zipkit::UnzipSettings settings;
  settings.folder = descritor;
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
}  // namespace

zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos, qint64 limite,
                               qint64 membros, qint64* entradas) {
  return Descompacta(arquivo, incluir, destino, -1, restaurarEstrutura, protegidos, limite, membros, entradas);
}

zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const zipkit::Folder& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos, qint64 limite,
                               qint64 membros, qint64* entradas) {
  if (!destino.isOpen()) {
    if (entradas) *entradas = 0;
    return zipkit::WriteFailed;
  }
  return Descompacta(arquivo, incluir, destino.path(), destino.descriptor(), restaurarEstrutura, protegidos, limite,
                     membros, entradas);
}

zipkit::Status Descompacta_Membro(const QString& arquivo, const QString& membro, const ownfile::WorkFolder& pasta,
                                  QString& caminho, qint64 limite, qsizetype* outros) {
  caminho.clear();
  if (outros) *outros = 0;
  if (!pasta.isValid()) return zipkit::WriteFailed;
  zipkit::UnzipSettings settings;
  settings.archive = caminho_de(arquivo);
  settings.include = membro;
  settings.extractTo = pasta.path();
  settings.folder = pasta.descriptor();
  settings.maxTotalSize = limite;
  settings.maxMembers = Limite_Membros;
  // Two members of that name would land on one another: the archive is not the one it claims.
  const zipkit::UnzipResult resultado = zipkit::unzip(settings);
  Confere(resultado, arquivo);
  if (outros) *outros = resultado.skipped;
  if (resultado.status != zipkit::Ok) return resultado.status;
  if (resultado.written.size() != 1) return zipkit::ArchiveDamaged;
  // Renamed away and replaced meanwhile: the member went into the folder, not where its name leads.
  if (!pasta.atItsName()) return zipkit::WriteFailed;
  caminho = settings.extractTo + u'/' + resultado.written.front();
  return zipkit::Ok;
}
