#pragma once
// Cofrelo's zip driver: attaching the zip progress to the window, packing the backup archive, the
// shared unzip routine, and reading the progress messages ("|"-separated fields: 2 the action code,
// 4 the item, 7 the percentage).
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/desktop/own_file.h"
#include "platform/zip/zipkit.h"

class QLineEdit;
class QWidget;

namespace Zip {

// Every progress message of a packing or an unpacking becomes the text of `controle`.
void Inicializa_Bibliotecas_Zip(QWidget& formulário, QLineEdit& controle);

// Packs the file `incluir` into the archive `arquivo` at level 3, stored under `nome` (by default its
// own file name). The archive is written beside its destination under a temporary name, read back
// member by member against its checksums, flushed to disk and only then renamed over `arquivo`: an
// archive that stood there stays whole until the new one is known to be good. Raises vb::Error 53
// when `incluir` cannot be read, 61 (disk full, file too large), 70 (refused), 76 (no such folder) or
// 75 otherwise; the outcome is also kept in var_Retorno_Zip.
void Compacta_Zip(const QString& arquivo, const QString& incluir, const QString& nome = QString());

// The temporary name Compacta_Zip writes `arquivo` under.
QString Arquivo_Temporário(const QString& arquivo);
// Removes what a killed packing left beside `arquivo`.
void Remove_Sobras(const QString& arquivo);

// The shared unzip routine, with its outcome.
zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos);
// The shared routine's one-member unpack into a work folder (`caminho` is the member's path there).
zipkit::Status Descompacta_Membro(const QString& arquivo, const QString& membro, const ownfile::WorkFolder& pasta,
                                  QString& caminho, qint64 limite);

// Field `posição` (from 1) of `texto` cut at `separador`; "" beyond the last field.
QString Campo_Mensagem_Zip(const QString& texto, const QString& separador, std::int16_t posição);
std::int16_t Código_Ação_Zip(const QString& mensagem);
QString Item_Mensagem_Zip(const QString& mensagem);
std::int16_t Percentual_Mensagem_Zip(const QString& mensagem);
QString Descrição_Ação_Zip(std::int32_t código);

}  // namespace Zip
