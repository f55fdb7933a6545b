#pragma once
// The unzip routine that Quiribo, Cofrelo and Renovex share.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/zip/zipkit.h"

// The files an archive may never write into the folder it is unpacked into: the main and the audit
// databases ("Dados.Mdb", "Manutenção.Mdb") and the files the database layer keeps beside each (its
// journals and its row-lock file), in any letter case.
QStringList Arquivos_Protegidos();

// Unpacks from the archive `arquivo` every member matching `incluir` (a DOS wildcard; "*.*" takes
// them all) into the folder `destino`, replacing files of the same name; with `restaurarEstrutura`
// 0 every member lands in `destino` itself under its base name, otherwise its stored folders are
// rebuilt under `destino`. Paths may be written with "\" or "/".
//
// Raises no error and shows nothing: returns the outcome.
// A member named like one of `protegidos`, a link, or a name that would leave `destino` is never
// written; a damaged or missing archive writes nothing and leaves every existing file as it was.
// `limite`, when above 0, caps the total size of the members written (as the archive states them
// and as they are read); an archive over it writes nothing.
zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos = Arquivos_Protegidos(),
                               qint64 limite = 0);
