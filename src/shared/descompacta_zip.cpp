/*
 * Runs one zip extraction: the caller's arguments become a zipkit settings record, and the outcome
 * is left in shared state instead of being returned.
 */
#include "shared/descompacta_zip.h"

#include "platform/zip/zipkit.h"
#include "shared/estado.h"

QStringList Arquivos_Protegidos() { return {QStringLiteral("Dados.Mdb"), QStringLiteral("Manutenção.Mdb")}; }

namespace {
// Takes its own copy, so the caller's text keeps its backslashes: Dados\Copia.zip becomes
// Dados/Copia.zip.
QString caminho(QString path) { return path.replace(u'\\', u'/'); }
}  // namespace

void Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                     std::int16_t restaurarEstrutura, const QStringList& protegidos) {
  using Funções_Públicas::var_Retorno_Zip;
  zipkit::UnzipSettings settings;
  settings.overwrite = true;  // overwrite mode 11: replace existing files
  settings.archive = caminho(arquivo);
  settings.include = incluir;
  settings.extractTo = caminho(destino);
  // Nonzero is true, so VB's True (-1) and 1 both turn it on.
  settings.restoreStructure = restaurarEstrutura != 0;
  settings.protectedNames = protegidos;
  // Each call replaces the previous status, so read it before extracting again.
  var_Retorno_Zip = zipkit::unzip(settings).status;
}
